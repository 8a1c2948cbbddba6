-- The till recording or issuing an invoice: its host and its mark.
ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS ClaimHost VARCHAR(255);
ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS ClaimToken VARCHAR(40);
