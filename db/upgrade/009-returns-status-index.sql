-- The returnables report lists the returns still outstanding.
CREATE INDEX IF NOT EXISTS Returns_Status ON Returns (Status);
