-- Indexes for a shop with years of history.
-- An account's open invoices and refunds (the balance a till's cash sales owe, the receipt page,
-- the documents page's open invoices); it replaces Journal_Open, which also walked every receipt.
CREATE INDEX IF NOT EXISTS Journal_OpenDocs ON Journal (AccountNumber, Description, CrossRef, MyNumber);
DROP INDEX IF EXISTS Journal_Open ON Journal;
-- The documents a till holds on a cash account (its cash sales' balance, the receipt page).
CREATE INDEX IF NOT EXISTS Invoice_ClaimToken ON Invoice (ClaimToken);
-- The archived postings of an account over a period (the documents page).
CREATE INDEX IF NOT EXISTS JournalArchive_Account_MyDate ON JournalArchive (AccountNumber, MyDate);
