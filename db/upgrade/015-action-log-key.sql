-- Each action row carries a key of its own, unique to the row, which the
-- till that wrote it looks for when the answer to its INSERT was lost:
-- rows alike in every other column (the same second, user and text) are
-- told apart. Rows from before have none.
ALTER TABLE Actions ADD COLUMN IF NOT EXISTS RowKey VARCHAR(40);
