-- What an account's receipts not booked yet pay comes off its balance: read
-- on the account's few such receipts, not on every receipt it ever had.
CREATE INDEX IF NOT EXISTS Receipt_Account_IssuedBy ON Receipt (AccountNumber, IssuedBy);
