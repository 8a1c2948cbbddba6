-- A SnapScan payment is looked up by its reference before it is booked.
CREATE INDEX IF NOT EXISTS Receipt_PayRef ON Receipt (PayRef);
