-- The till process that owns a session.
ALTER TABLE Login ADD COLUMN IF NOT EXISTS Token VARCHAR(32) DEFAULT '';
