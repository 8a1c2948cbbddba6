-- The amount of one unit a line was priced at, after its discount (0 on
-- lines written before it was kept).
ALTER TABLE InvoiceItem ADD COLUMN IF NOT EXISTS UnitPrice DECIMAL(12,4) NOT NULL DEFAULT 0;
ALTER TABLE InvoiceItemArchive ADD COLUMN IF NOT EXISTS UnitPrice DECIMAL(12,4) NOT NULL DEFAULT 0;
