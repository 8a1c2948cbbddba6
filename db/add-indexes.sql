-- Indexes added after a shop was created: run once on an existing shop's
-- database (any engine), e.g.
--   sqlite3 shop.db < db/add-indexes.sql
--   mariadb Corvane < db/add-indexes.sql
--   psql Corvane < db/add-indexes.sql
-- An account's balance is summed from this index alone.
CREATE INDEX Journal_Balance ON Journal (AccountNumber, Description, Amount, Rounding);
-- A SnapScan payment is looked up by its reference before it is booked.
CREATE INDEX Receipt_PayRef ON Receipt (PayRef);
