-- Indexes for a shop with years of history.

-- The open documents of an account (receipt page, payment, documents page).
CREATE INDEX IF NOT EXISTS Journal_OpenDocs ON Journal (AccountNumber, Description, CrossRef, MyNumber);
-- The archived postings of an account over a period (the documents page).
CREATE INDEX IF NOT EXISTS JournalArchive_Account_MyDate ON JournalArchive (AccountNumber, MyDate);
