-- Each running till's lease, renewed while it runs by the server's clock
-- (Renewed: seconds since 1970): a till whose lease ran out is taken for
-- ended, and the till that takes over what it left names itself in
-- TakenBy, so that the first one learns it when it is back.
CREATE TABLE IF NOT EXISTS TillLease (
    Token VARCHAR(40) NOT NULL,
    Host VARCHAR(255) DEFAULT '',
    Renewed BIGINT NOT NULL DEFAULT 0,
    TakenBy VARCHAR(40),
    PRIMARY KEY (Token)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
-- The documents a receipt settles, as its till named them when it issued it:
-- a till that takes the receipt over settles the same ones.
ALTER TABLE Receipt ADD COLUMN IF NOT EXISTS Settles TEXT;
