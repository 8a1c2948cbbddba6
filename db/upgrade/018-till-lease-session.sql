-- The session of the till process that holds each lease (the Token of its
-- user's Login row): a login tells by it whether the till of a session row
-- still runs, wherever that till's machine is and whatever name it gave.
ALTER TABLE TillLease ADD COLUMN IF NOT EXISTS SessionToken VARCHAR(32);
CREATE INDEX IF NOT EXISTS TillLease_SessionToken ON TillLease (SessionToken);
