-- The new-clients report selects each month of Clients.Created.
CREATE INDEX IF NOT EXISTS Clients_Created ON Clients (Created);
