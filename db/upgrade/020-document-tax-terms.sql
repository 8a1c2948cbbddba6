-- What a document's figures are made from, kept with its rates from its
-- first recording: its tax mode ("E" prices exclude tax, "I" include it)
-- and its cash rounding unit in cents. Reprints, cash-ups, the month end
-- and statements read them, never the shop's settings of the day. A
-- document from before takes the shop's settings, the best the database
-- knows of it (SysInfo has one row; MAX reads it on every engine); its
-- posting keeps the total and rounding it was booked with.
ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS TaxMode VARCHAR(1);
ALTER TABLE Invoice ADD COLUMN IF NOT EXISTS RoundingUnit INTEGER;
UPDATE Invoice SET TaxMode=COALESCE((SELECT MAX(CASE WHEN s.TaxMode='E' THEN 'E' ELSE 'I' END)
    FROM SysInfo s), 'I') WHERE TaxMode IS NULL;
UPDATE Invoice SET RoundingUnit=COALESCE((SELECT MAX(s.Rounding) FROM SysInfo s), 0)
    WHERE RoundingUnit IS NULL;
