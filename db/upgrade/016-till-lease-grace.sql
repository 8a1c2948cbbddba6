-- The grace period of each lease, in seconds, as the till that holds it
-- keeps it: every till judges whether that lease ran out by this period,
-- whatever its own setting.
ALTER TABLE TillLease ADD COLUMN IF NOT EXISTS Grace INTEGER NOT NULL DEFAULT 180;
