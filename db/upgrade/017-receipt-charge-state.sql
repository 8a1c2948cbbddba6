-- What became of the charge of a receipt paid on account through the
-- Zeruza link, as its till learnt it: 'A' marked to be charged, the
-- outcome not known yet (the charge may have gone out); 'C' charged (the
-- peer said yes); 'R' refused. Empty for a receipt without such a charge.
-- A till that takes over books only a charged receipt; one whose outcome
-- is not known waits for a manager to settle it.
ALTER TABLE Receipt ADD COLUMN IF NOT EXISTS ChargeState CHAR(1);
