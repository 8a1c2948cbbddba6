-- An account's balance is summed from this index alone.
CREATE INDEX IF NOT EXISTS Journal_Balance ON Journal (AccountNumber, Description, Amount, Rounding);
