-- Clients.Created as "yyyy-MM-dd" text, as the month filter of the new-clients
-- report (LIKE 'yyyy-MM-%') reads it. A date is written in the ISO style
-- whatever the server's default; a text stays as it is.
SET LOCAL DateStyle TO ISO;
ALTER TABLE Clients ALTER COLUMN Created TYPE VARCHAR(10) USING CAST(Created AS VARCHAR(10));
