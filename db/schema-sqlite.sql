-- Shop database schema for SQLite.
-- Date-times are stored as text "yyyy-MM-dd hh:mm:ss", dates as "yyyy-MM-dd".
-- Numbers are declared DECIMAL so that they read back as numbers.
-- AUTOINCREMENT keeps numbers of deleted rows from being handed out again.

-- The schema version: the number of the newest step in db/upgrade/, raised
-- with every step added there. A till upgrades an older database step by
-- step and refuses to start on a newer one.
CREATE TABLE SchemaVersion (
    Id INTEGER NOT NULL,
    Version INTEGER NOT NULL,
    PRIMARY KEY (Id)
);
INSERT INTO SchemaVersion (Id, Version) VALUES (1, 21);

-- Store-wide settings: exactly one row, read and updated without a condition.
CREATE TABLE SysInfo (
    ALINE1 VARCHAR(255) DEFAULT '',
    ALINE2 VARCHAR(255) DEFAULT '',
    ALINE3 VARCHAR(255) DEFAULT '',
    ALINE4 VARCHAR(255) DEFAULT '',
    ALINE5 VARCHAR(255) DEFAULT '',
    ALINE6 VARCHAR(255) DEFAULT '',
    ALINE7 VARCHAR(255) DEFAULT '',
    InvFooter1 VARCHAR(255) DEFAULT '',
    InvFooter2 VARCHAR(255) DEFAULT '',
    RecFooter VARCHAR(255) DEFAULT '',
    StatementFooter1 VARCHAR(255) DEFAULT '',
    StatementFooter2 VARCHAR(255) DEFAULT '',
    StatementFooter3 VARCHAR(255) DEFAULT '',
    Tax1 DECIMAL(10,4) NOT NULL DEFAULT 0,
    Tax1Name VARCHAR(64) DEFAULT '',
    Tax2 DECIMAL(10,4) NOT NULL DEFAULT 0,
    Tax2Name VARCHAR(64) DEFAULT '',
    HandOverFooter VARCHAR(255) DEFAULT '',
    TaxMode VARCHAR(1) NOT NULL DEFAULT 'I',
    BaseName VARCHAR(64) DEFAULT '',
    BaseMarkup DECIMAL(10,4) NOT NULL DEFAULT 1,
    Tier1Name VARCHAR(64) DEFAULT '',
    Tier1Markup DECIMAL(10,4) NOT NULL DEFAULT 1,
    Tier2Name VARCHAR(64) DEFAULT '',
    Tier2Markup DECIMAL(10,4) NOT NULL DEFAULT 1,
    BaseDiscA DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscB DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscC DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscD DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscE DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscF DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscG DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscH DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscI DECIMAL(10,2) NOT NULL DEFAULT 0,
    BaseDiscJ DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscA DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscB DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscC DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscD DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscE DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscF DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscG DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscH DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscI DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier1DiscJ DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscA DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscB DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscC DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscD DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscE DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscF DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscG DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscH DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscI DECIMAL(10,2) NOT NULL DEFAULT 0,
    Tier2DiscJ DECIMAL(10,2) NOT NULL DEFAULT 0,
    Rounding INTEGER NOT NULL DEFAULT 0,
    ArrearsInterest DECIMAL(10,4) NOT NULL DEFAULT 0,
    MaxStatementDays INTEGER NOT NULL DEFAULT 90,
    OnlineUrl VARCHAR(255) DEFAULT '',
    SequenceNo INTEGER NOT NULL DEFAULT 0
);

-- Users with their 32 rights (Y grants). Code holds the salted hash of the login
-- code, so it is not unique. Names stay short enough for the per-user work tables.
CREATE TABLE Personel (
    Name VARCHAR(32) NOT NULL,
    Code VARCHAR(128) DEFAULT '',
    SP VARCHAR(64) DEFAULT '',
    Commision DECIMAL(10,2) NOT NULL DEFAULT 0,
    Gross VARCHAR(1) NOT NULL DEFAULT 'Y',
    CashAcc INTEGER NOT NULL DEFAULT 1,
    MailStatement VARCHAR(1) NOT NULL DEFAULT 'N',
    EmailRuns VARCHAR(1) NOT NULL DEFAULT 'N',
    Backup VARCHAR(1) NOT NULL DEFAULT 'N',
    CashUp VARCHAR(1) NOT NULL DEFAULT 'N',
    CashDate VARCHAR(1) NOT NULL DEFAULT 'N',
    MonthEnd VARCHAR(1) NOT NULL DEFAULT 'N',
    ReceiveStock VARCHAR(1) NOT NULL DEFAULT 'N',
    PurgeClient VARCHAR(1) NOT NULL DEFAULT 'N',
    MergeClient VARCHAR(1) NOT NULL DEFAULT 'N',
    Inventory VARCHAR(1) NOT NULL DEFAULT 'N',
    Departments VARCHAR(1) NOT NULL DEFAULT 'N',
    Suppliers VARCHAR(1) NOT NULL DEFAULT 'N',
    Stock VARCHAR(1) NOT NULL DEFAULT 'N',
    Reports VARCHAR(1) NOT NULL DEFAULT 'N',
    AuditTrail VARCHAR(1) NOT NULL DEFAULT 'N',
    JornalTrail VARCHAR(1) NOT NULL DEFAULT 'N',
    ViewStatement VARCHAR(1) NOT NULL DEFAULT 'N',
    Discount VARCHAR(1) NOT NULL DEFAULT 'N',
    Preferences VARCHAR(1) NOT NULL DEFAULT 'N',
    TaxControl VARCHAR(1) NOT NULL DEFAULT 'N',
    PriceOveride VARCHAR(1) NOT NULL DEFAULT 'N',
    AllowUnValidated VARCHAR(1) NOT NULL DEFAULT 'N',
    ViewActions VARCHAR(1) NOT NULL DEFAULT 'N',
    CashOnlyLock VARCHAR(1) NOT NULL DEFAULT 'N',
    Refunds VARCHAR(1) NOT NULL DEFAULT 'N',
    ModifyClient VARCHAR(1) NOT NULL DEFAULT 'N',
    ViewDocuments VARCHAR(1) NOT NULL DEFAULT 'N',
    StockPriceAdjust VARCHAR(1) NOT NULL DEFAULT 'N',
    StockPriceView VARCHAR(1) NOT NULL DEFAULT 'N',
    StickyCash VARCHAR(1) NOT NULL DEFAULT 'N',
    VoidInvoice VARCHAR(1) NOT NULL DEFAULT 'N',
    VoidReceipt VARCHAR(1) NOT NULL DEFAULT 'N',
    PRIMARY KEY (Name)
);

-- Open sessions: one row per logged-in user (never for Admin); Token names
-- the till process that owns the session.
CREATE TABLE Login (
    Name VARCHAR(32) NOT NULL,
    Host VARCHAR(255) DEFAULT '',
    Token VARCHAR(32) DEFAULT '',
    PRIMARY KEY (Name)
);

-- Each running till's lease, renewed while it runs by the server's clock
-- (Renewed: seconds since 1970): a till whose lease ran out is taken for
-- ended, and the till that takes over what it left names itself in
-- TakenBy, so that the first one learns it when it is back. SessionToken
-- names the till's process, as its user's Login row does (Login.Token).
CREATE TABLE TillLease (
    Token VARCHAR(40) NOT NULL,
    Host VARCHAR(255) DEFAULT '',
    Renewed BIGINT NOT NULL DEFAULT 0,
    TakenBy VARCHAR(40),
    Grace INTEGER NOT NULL DEFAULT 180,
    SessionToken VARCHAR(32),
    PRIMARY KEY (Token)
);
CREATE INDEX TillLease_SessionToken ON TillLease (SessionToken);

-- Action log.
CREATE TABLE Actions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    MyDate TEXT,
    Action VARCHAR(255) DEFAULT '',
    Who TEXT DEFAULT '',
    Info TEXT DEFAULT '',
    Status VARCHAR(1) NOT NULL DEFAULT '0',
    -- The row's own key, given by the till that wrote it.
    RowKey VARCHAR(40)
);
CREATE INDEX Actions_MyDate ON Actions (MyDate);

-- Client accounts. Account 1 is the cash account. Numbers are never reused.
CREATE TABLE Clients (
    AccountNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    Name VARCHAR(255) DEFAULT '',
    ShippingAddr TEXT DEFAULT '',
    PostalAddr TEXT DEFAULT '',
    Email VARCHAR(255) DEFAULT '',
    IDno VARCHAR(64) DEFAULT '',
    Phone VARCHAR(64) DEFAULT '',
    Fax VARCHAR(64) DEFAULT '',
    Cell VARCHAR(64) DEFAULT '',
    Notes TEXT DEFAULT '',
    VatNo VARCHAR(64) DEFAULT '',
    BadDebt VARCHAR(1) NOT NULL DEFAULT ' ',
    PriceTier INTEGER NOT NULL DEFAULT 0,
    Discount VARCHAR(1) NOT NULL DEFAULT 'N',
    Status VARCHAR(1) NOT NULL DEFAULT 'E',
    Created TEXT
);
CREATE INDEX Clients_Name ON Clients (Name);
CREATE INDEX Clients_Created ON Clients (Created);

-- Interest on arrears per account and month end.
CREATE TABLE Interest (
    AccountNumber INTEGER NOT NULL,
    MyDate TEXT NOT NULL,
    D30 DECIMAL(12,4) NOT NULL DEFAULT 0,
    D60 DECIMAL(12,4) NOT NULL DEFAULT 0,
    D90 DECIMAL(12,4) NOT NULL DEFAULT 0,
    D120 DECIMAL(12,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (AccountNumber, MyDate)
);
CREATE INDEX Interest_MyDate ON Interest (MyDate);

-- Invoices, quotes, refunds and orders. The key never hands out a number twice: a
-- number taken back for editing is inserted again explicitly.
CREATE TABLE Invoice (
    MyNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    MyDate TEXT,
    AccountNumber INTEGER NOT NULL DEFAULT 0,
    Status VARCHAR(1) NOT NULL DEFAULT 'P',
    Tax1 DECIMAL(10,4) NOT NULL DEFAULT 0,
    Tax2 DECIMAL(10,4) NOT NULL DEFAULT 0,
    Info TEXT DEFAULT '',
    Email VARCHAR(255) DEFAULT '',
    SequenceNo INTEGER NOT NULL DEFAULT 0,
    -- The till recording or issuing the invoice: its host and its mark; a
    -- cash sale keeps them until it is paid.
    ClaimHost VARCHAR(255),
    ClaimToken VARCHAR(40),
    -- Set before the document goes out: the posting it is booked as and the
    -- total it shows.
    IssuedAs VARCHAR(2),
    IssuedTotal DECIMAL(12,2),
    -- What its figures are made from, from its first recording: its tax
    -- mode ("E" or "I", as SysInfo.TaxMode) and its cash rounding unit in
    -- cents (as SysInfo.Rounding).
    TaxMode VARCHAR(1),
    RoundingUnit INTEGER
);
CREATE INDEX Invoice_AccountNumber_Status ON Invoice (AccountNumber, Status);
CREATE INDEX Invoice_Status ON Invoice (Status);
CREATE INDEX Invoice_MyDate ON Invoice (MyDate);
-- The documents a till holds on a cash account (its cash sales' balance, the receipt page).
CREATE INDEX Invoice_ClaimToken ON Invoice (ClaimToken);

-- Document lines. UnitPrice is the amount of one unit the line was priced
-- at, after its discount (0 on lines written before it was kept).
CREATE TABLE InvoiceItem (
    MyNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceNumber INTEGER NOT NULL DEFAULT 0,
    MyDate TEXT,
    SP VARCHAR(64) DEFAULT '',
    Quantity DECIMAL(10,3) NOT NULL DEFAULT 0,
    Category VARCHAR(64) DEFAULT '',
    Department VARCHAR(25) DEFAULT '',
    Code VARCHAR(13) DEFAULT '',
    UnitOfMeasure TEXT DEFAULT '',
    Price DECIMAL(10,2) NOT NULL DEFAULT 0,
    Cost DECIMAL(10,2) NOT NULL DEFAULT 0,
    Discount DECIMAL(10,2) NOT NULL DEFAULT 0,
    Description TEXT DEFAULT '',
    Tax1 VARCHAR(1) DEFAULT 'N',
    Tax2 VARCHAR(1) DEFAULT 'N',
    SerialNo VARCHAR(255) DEFAULT '',
    Returnable VARCHAR(1) DEFAULT 'N',
    DTR INTEGER NOT NULL DEFAULT 0,
    Deposit DECIMAL(10,2) NOT NULL DEFAULT 0,
    Printed INTEGER NOT NULL DEFAULT 0,
    UnitPrice DECIMAL(12,4) NOT NULL DEFAULT 0
);
CREATE INDEX InvoiceItem_InvoiceNumber ON InvoiceItem (InvoiceNumber);
CREATE INDEX InvoiceItem_Code ON InvoiceItem (Code);
CREATE INDEX InvoiceItem_MyDate ON InvoiceItem (MyDate);
CREATE INDEX InvoiceItem_SerialNo ON InvoiceItem (SerialNo);

-- Document lines moved out by a processed cash-up. MyNumber is the
-- line's own number, copied unchanged.
CREATE TABLE InvoiceItemArchive (
    MyNumber INTEGER NOT NULL,
    InvoiceNumber INTEGER NOT NULL DEFAULT 0,
    MyDate TEXT,
    SP VARCHAR(64) DEFAULT '',
    Quantity DECIMAL(10,3) NOT NULL DEFAULT 0,
    Category VARCHAR(64) DEFAULT '',
    Department VARCHAR(25) DEFAULT '',
    Code VARCHAR(13) DEFAULT '',
    UnitOfMeasure TEXT DEFAULT '',
    Price DECIMAL(10,2) NOT NULL DEFAULT 0,
    Cost DECIMAL(10,2) NOT NULL DEFAULT 0,
    Discount DECIMAL(10,2) NOT NULL DEFAULT 0,
    Description TEXT DEFAULT '',
    Tax1 VARCHAR(1) DEFAULT 'N',
    Tax2 VARCHAR(1) DEFAULT 'N',
    SerialNo VARCHAR(255) DEFAULT '',
    Returnable VARCHAR(1) DEFAULT 'N',
    DTR INTEGER NOT NULL DEFAULT 0,
    Deposit DECIMAL(10,2) NOT NULL DEFAULT 0,
    Printed INTEGER NOT NULL DEFAULT 0,
    UnitPrice DECIMAL(12,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (MyNumber)
);
CREATE INDEX InvoiceItemArchive_InvoiceNumber ON InvoiceItemArchive (InvoiceNumber);
CREATE INDEX InvoiceItemArchive_Code ON InvoiceItemArchive (Code);
CREATE INDEX InvoiceItemArchive_MyDate ON InvoiceItemArchive (MyDate);
CREATE INDEX InvoiceItemArchive_SerialNo ON InvoiceItemArchive (SerialNo);

-- Returnable containers sold: O outstanding, R returned.
CREATE TABLE Returns (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceNumber INTEGER NOT NULL DEFAULT 0,
    InvoiceItemNumber INTEGER NOT NULL DEFAULT 0,
    DateDone TEXT,
    Status VARCHAR(1) NOT NULL DEFAULT 'O'
);
CREATE INDEX Returns_InvoiceNumber ON Returns (InvoiceNumber);
CREATE INDEX Returns_Status ON Returns (Status);

-- Payments.
CREATE TABLE Receipt (
    MyNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    MyDate TEXT,
    AccountNumber INTEGER NOT NULL DEFAULT 0,
    CashAmount DECIMAL(12,2) NOT NULL DEFAULT 0,
    CardAmount DECIMAL(12,2) NOT NULL DEFAULT 0,
    ChequeAmount DECIMAL(12,2) NOT NULL DEFAULT 0,
    CouponAmount DECIMAL(12,2) NOT NULL DEFAULT 0,
    EFTAmount DECIMAL(12,2) NOT NULL DEFAULT 0,
    BadDebtAmount DECIMAL(12,2) NOT NULL DEFAULT 0,
    PayRef VARCHAR(255) DEFAULT '',
    Tendered DECIMAL(12,2) NOT NULL DEFAULT 0,
    ChangeDue DECIMAL(12,2) NOT NULL DEFAULT 0,
    Balance DECIMAL(12,2) NOT NULL DEFAULT 0,
    Email VARCHAR(255) DEFAULT '',
    -- The till that issued the receipt, until it is booked.
    IssuedBy VARCHAR(40),
    -- The documents it settles, as its till named them when it issued it.
    Settles TEXT,
    -- Its charge to the Zeruza link: 'A' about to be charged (not known
    -- whether it went through), 'C' charged, 'R' refused; empty without.
    ChargeState CHAR(1),
    -- Until when its till may still send the charge (server seconds).
    ChargeBy BIGINT
);
CREATE INDEX Receipt_MyDate ON Receipt (MyDate);
CREATE INDEX Receipt_AccountNumber ON Receipt (AccountNumber);
CREATE INDEX Receipt_IssuedBy ON Receipt (IssuedBy);
CREATE INDEX Receipt_Account_IssuedBy ON Receipt (AccountNumber, IssuedBy);
CREATE INDEX Receipt_PayRef ON Receipt (PayRef);

-- Account postings. Status becomes P when a cash-up posts the row, CrossRef
-- names the receipt that settled a charge (0 while open).
CREATE TABLE Journal (
    AccountNumber INTEGER NOT NULL DEFAULT 0,
    Description VARCHAR(2) NOT NULL DEFAULT '',
    MyDate TEXT,
    Amount DECIMAL(12,2) NOT NULL DEFAULT 0,
    MyNumber INTEGER NOT NULL DEFAULT 0,
    Rounding DECIMAL(10,2) NOT NULL DEFAULT 0,
    Status VARCHAR(1) NOT NULL DEFAULT 'O',
    CrossRef INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Journal_AccountNumber ON Journal (AccountNumber);
-- An account's balance is summed from this index alone.
CREATE INDEX Journal_Balance ON Journal (AccountNumber, Description, Amount, Rounding);
CREATE INDEX Journal_Status ON Journal (Status);
CREATE INDEX Journal_MyDate ON Journal (MyDate);
CREATE INDEX Journal_MyNumber ON Journal (MyNumber);
-- An account's postings of a period.
CREATE INDEX Journal_Account_MyDate ON Journal (AccountNumber, MyDate);
-- An account's open invoices and refunds (the balance a till's cash sales owe, the receipt page,
-- the documents page's open invoices).
CREATE INDEX Journal_OpenDocs ON Journal (AccountNumber, Description, CrossRef, MyNumber);

-- Postings of accounts whose balance was zero at a processed cash-up.
CREATE TABLE JournalArchive (
    AccountNumber INTEGER NOT NULL DEFAULT 0,
    Description VARCHAR(2) NOT NULL DEFAULT '',
    MyDate TEXT,
    Amount DECIMAL(12,2) NOT NULL DEFAULT 0,
    MyNumber INTEGER NOT NULL DEFAULT 0,
    Rounding DECIMAL(10,2) NOT NULL DEFAULT 0,
    Status VARCHAR(1) NOT NULL DEFAULT 'O',
    CrossRef INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX JournalArchive_AccountNumber ON JournalArchive (AccountNumber);
CREATE INDEX JournalArchive_MyDate ON JournalArchive (MyDate);
CREATE INDEX JournalArchive_MyNumber ON JournalArchive (MyNumber);
CREATE INDEX JournalArchive_Account_MyNumber ON JournalArchive (AccountNumber, MyNumber);
-- The archived postings of an account over a period (the documents page).
CREATE INDEX JournalArchive_Account_MyDate ON JournalArchive (AccountNumber, MyDate);

-- Renewal reminders. Sent becomes Y once notices went out.
CREATE TABLE DTRHistory (
    AccountNumber INTEGER NOT NULL DEFAULT 0,
    Code VARCHAR(13) DEFAULT '',
    InvoiceItemNumber INTEGER NOT NULL DEFAULT 0,
    DateDue TEXT,
    Sent VARCHAR(1) NOT NULL DEFAULT 'N'
);
CREATE INDEX DTRHistory_AccountNumber ON DTRHistory (AccountNumber);

-- Voided documents: DocType I invoice, R receipt.
CREATE TABLE Voids (
    MyDate TEXT,
    Who VARCHAR(64) DEFAULT '',
    DocType VARCHAR(1) NOT NULL DEFAULT '',
    Number INTEGER NOT NULL DEFAULT 0,
    Reason TEXT DEFAULT ''
);
CREATE INDEX Voids_MyDate ON Voids (MyDate);

-- Stock catalogue. ToQuantity 0 marks an item that is not stock-controlled.
CREATE TABLE Inventory (
    Code VARCHAR(13) NOT NULL,
    Department VARCHAR(25) DEFAULT '',
    Description VARCHAR(255) DEFAULT '',
    UnitOfMeasure VARCHAR(64) DEFAULT '',
    Price DECIMAL(12,2) NOT NULL DEFAULT 0,
    MarkUp DECIMAL(10,4) NOT NULL DEFAULT 1,
    Tier1Price DECIMAL(12,2) NOT NULL DEFAULT 0,
    Tier1Markup DECIMAL(10,4) NOT NULL DEFAULT 1,
    Tier2Price DECIMAL(12,2) NOT NULL DEFAULT 0,
    Tier2Markup DECIMAL(10,4) NOT NULL DEFAULT 1,
    Cost DECIMAL(12,2) NOT NULL DEFAULT 0,
    Quantity DECIMAL(12,3) NOT NULL DEFAULT 0,
    ReOrder DECIMAL(12,3) NOT NULL DEFAULT 0,
    ToQuantity DECIMAL(12,3) NOT NULL DEFAULT 0,
    OnOrder DECIMAL(12,3) NOT NULL DEFAULT 0,
    Supplier VARCHAR(255) DEFAULT '',
    MFCode VARCHAR(255) DEFAULT '',
    Tax1 VARCHAR(1) DEFAULT 'Y',
    Tax2 VARCHAR(1) DEFAULT 'N',
    Returnable VARCHAR(1) DEFAULT 'N',
    Deposit DECIMAL(10,2) NOT NULL DEFAULT 0,
    Rank INTEGER NOT NULL DEFAULT 0,
    DTR INTEGER NOT NULL DEFAULT 0,
    Discount VARCHAR(10) DEFAULT '',
    PRIMARY KEY (Code)
);
CREATE INDEX Inventory_Department_Rank ON Inventory (Department, Rank);
CREATE INDEX Inventory_Description ON Inventory (Description);
CREATE INDEX Inventory_Supplier ON Inventory (Supplier);
CREATE INDEX Inventory_Rank ON Inventory (Rank);

-- Touch-button caption and picture per item code, or composition code + .CMP.
CREATE TABLE Images (
    Code VARCHAR(24) NOT NULL,
    Label VARCHAR(255) DEFAULT '',
    Image TEXT DEFAULT '',
    PRIMARY KEY (Code)
);

-- Departments with their touch-button picture and rank.
CREATE TABLE Departments (
    Department VARCHAR(25) NOT NULL,
    Image TEXT,
    Rank INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Department)
);
CREATE INDEX Departments_Rank ON Departments (Rank);

-- Kits and recipes of catalogue items.
CREATE TABLE Compositions (
    Code INTEGER PRIMARY KEY AUTOINCREMENT,
    Description VARCHAR(255) DEFAULT '',
    Department VARCHAR(25) DEFAULT ''
);
CREATE INDEX Compositions_Description ON Compositions (Description);
CREATE INDEX Compositions_Department ON Compositions (Department);

-- Lines of a composition.
CREATE TABLE CompositionContents (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    CompId INTEGER NOT NULL DEFAULT 0,
    Quantity DECIMAL(10,3) NOT NULL DEFAULT 0,
    Code VARCHAR(13) DEFAULT '',
    Discountable VARCHAR(1) NOT NULL DEFAULT 'Y',
    Discount DECIMAL(10,4) NOT NULL DEFAULT 0
);
CREATE INDEX CompositionContents_CompId ON CompositionContents (CompId);

-- Stock receipts and adjustments (the trace number is MyNumber).
CREATE TABLE StockTrace (
    MyNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    MyDate TEXT,
    SP VARCHAR(255) DEFAULT '',
    Notes TEXT DEFAULT ''
);
CREATE INDEX StockTrace_MyDate ON StockTrace (MyDate);

-- Lines of a stock trace. An opening-stock line leaves out Code, Price,
-- MarkUp and Cost.
CREATE TABLE StockTraceItem (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    TraceNumber INTEGER NOT NULL DEFAULT 0,
    Quantity DECIMAL(12,3) NOT NULL DEFAULT 0,
    UnitOfMeasure VARCHAR(64) DEFAULT '',
    Description VARCHAR(255) DEFAULT '',
    Supplier VARCHAR(255) DEFAULT '',
    Adjustment VARCHAR(1) NOT NULL DEFAULT 'N',
    Price DECIMAL(12,2) NOT NULL DEFAULT 0,
    MarkUp DECIMAL(10,4) NOT NULL DEFAULT 0,
    Cost DECIMAL(12,2) NOT NULL DEFAULT 0,
    Code VARCHAR(13) DEFAULT ''
);
CREATE INDEX StockTraceItem_TraceNumber ON StockTraceItem (TraceNumber);
CREATE INDEX StockTraceItem_Description ON StockTraceItem (Description);
CREATE INDEX StockTraceItem_Code ON StockTraceItem (Code);

-- Suppliers, referred to by Company from Inventory.Supplier.
CREATE TABLE Supply (
    Company VARCHAR(255) NOT NULL,
    Contact VARCHAR(255) DEFAULT '',
    Email VARCHAR(255) DEFAULT '',
    Tel VARCHAR(64) DEFAULT '',
    Fax VARCHAR(64) DEFAULT '',
    Cell VARCHAR(64) DEFAULT '',
    Notes TEXT DEFAULT '',
    PostalAddr TEXT DEFAULT '',
    PhysicalAddr TEXT DEFAULT '',
    PRIMARY KEY (Company)
);
