-- Until when the till that marked a receipt to be charged to the Zeruza
-- link may still send that charge (server seconds since 1970, as
-- TillLease.Renewed): written by the till's guarded write right before it
-- connects, while its lease runs well past that time. Nobody settles the
-- charge before then. Empty until the till asks.
ALTER TABLE Receipt ADD COLUMN IF NOT EXISTS ChargeBy BIGINT;
