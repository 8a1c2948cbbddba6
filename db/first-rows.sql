-- First rows of a new shop database: the store row, the administrator and the
-- cash account. The administrator's login code is stored (hashed) by the set-up
-- tool afterwards.

-- The store row. Prices include tax (TaxMode I), one tax of 15 % named VAT.
INSERT INTO SysInfo (ALINE1, ALINE2, ALINE3, ALINE4, ALINE5, ALINE6, ALINE7,
    InvFooter1, InvFooter2, RecFooter,
    StatementFooter1, StatementFooter2, StatementFooter3,
    Tax1, Tax1Name, Tax2, Tax2Name, HandOverFooter, TaxMode,
    BaseName, BaseMarkup, Tier1Name, Tier1Markup, Tier2Name, Tier2Markup,
    Rounding, ArrearsInterest, MaxStatementDays, OnlineUrl, SequenceNo)
VALUES ('My Shop', '', '', '', '', '', '',
    'Thank you for your business', 'Goods remain our property until paid in full', 'Thank you',
    'Payment is due within 30 days of the statement date',
    'Please quote your account number with every payment', '',
    0.15, 'VAT', 0, '', 'THIS ACCOUNT IS OVERDUE AND WILL BE HANDED OVER FOR COLLECTION', 'I',
    'Retail', 1.5, '', 1.3, '', 1.2,
    0, 0, 90, '', 0);

-- The administrator holds every right.
INSERT INTO Personel (Name, Code, SP, Commision, Gross, CashAcc,
    MailStatement, EmailRuns, Backup, CashUp, CashDate, MonthEnd, ReceiveStock, PurgeClient,
    MergeClient, Inventory, Departments, Suppliers, Stock, Reports, AuditTrail, JornalTrail,
    ViewStatement, Discount, Preferences, TaxControl, PriceOveride, AllowUnValidated,
    ViewActions, CashOnlyLock, Refunds, ModifyClient, ViewDocuments, StockPriceAdjust,
    StockPriceView, StickyCash, VoidInvoice, VoidReceipt)
VALUES ('Admin', '', 'ADM', 0, 'Y', 1,
    'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y',
    'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y');

-- Account 1, the cash account.
INSERT INTO Clients (AccountNumber, Name, ShippingAddr, PostalAddr, Email, IDno, Phone, Fax,
    Cell, Notes, VatNo, BadDebt, PriceTier, Discount, Status, Created)
VALUES (1, 'CASH', '', '', '', '', '', '', '', '', '', ' ', 0, 'N', 'E', CURRENT_DATE);
