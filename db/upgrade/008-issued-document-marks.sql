-- Marks set before a document goes out: the posting and total an invoice is
-- booked as, and the till that issued a receipt until it is booked.
ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS IssuedAs VARCHAR(2);
ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS IssuedTotal DECIMAL(12,2);
ALTER TABLE Receipt ADD COLUMN IF NOT EXISTS IssuedBy VARCHAR(40);
CREATE INDEX IF NOT EXISTS Receipt_IssuedBy ON Receipt (IssuedBy);
