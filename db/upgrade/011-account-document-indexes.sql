-- An account's open documents, in number order; the postings of a period of
-- an account (the documents page); the archived documents of an account in
-- number order.
CREATE INDEX IF NOT EXISTS Journal_Open ON Journal (AccountNumber, CrossRef, MyNumber);
CREATE INDEX IF NOT EXISTS Journal_Account_MyDate ON Journal (AccountNumber, MyDate);
CREATE INDEX IF NOT EXISTS JournalArchive_Account_MyNumber ON JournalArchive (AccountNumber, MyNumber);
