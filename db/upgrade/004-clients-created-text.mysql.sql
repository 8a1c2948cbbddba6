-- Clients.Created as "yyyy-MM-dd" text, as the month filter of the new-clients
-- report (LIKE 'yyyy-MM-%') reads it. A DATE becomes its "yyyy-MM-dd" text.
ALTER TABLE Clients MODIFY Created VARCHAR(10);
