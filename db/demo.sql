-- Demo data: a small bakery and deli with a coffee counter. Load after the
-- schema and the first rows of an empty database. The users' login codes are
-- not here: the set-up tool stores them hashed from demo-users.csv.

-- Store details, price tiers and discount bands.
UPDATE SysInfo SET ALINE1='Corvane Demo Bakery and Deli', ALINE2='Reg. No. 2024/000123/07',
    ALINE3='14 Long Street', ALINE4='Cape Town', ALINE5='8001', ALINE6='Tel 021 555 0100',
    ALINE7='VAT No. 4000123456',
    Tier1Name='Trade', Tier1Markup=1.2, Tier2Name='Wholesale', Tier2Markup=1.1,
    BaseDiscA=2.5, BaseDiscB=5, BaseDiscC=10, Tier1DiscB=2.5, Tier1DiscC=5;

-- Departments, in touch-screen order.
INSERT INTO Departments (Department, Image, Rank) VALUES ('BAKERY', '', 0);
INSERT INTO Departments (Department, Image, Rank) VALUES ('DRINKS', '', 1);
INSERT INTO Departments (Department, Image, Rank) VALUES ('DELI', '', 2);

-- Suppliers.
INSERT INTO Supply (Company, Contact, Email, Tel, Fax, Cell, Notes, PostalAddr, PhysicalAddr)
VALUES ('METRO FOOD WHOLESALE', 'THABO NKOSI', 'ORDERS@METROFOOD.EXAMPLE', '021 555 0101',
    '021 555 0102', '082 555 0101', 'DELIVERS MONDAY, WEDNESDAY AND FRIDAY',
    'PO BOX 101, CAPE TOWN, 8000', '12 HARBOUR ROAD, CAPE TOWN');
INSERT INTO Supply (Company, Contact, Email, Tel, Fax, Cell, Notes, PostalAddr, PhysicalAddr)
VALUES ('CAPE BEVERAGE DISTRIBUTORS', 'ANNA VAN WYK', 'SALES@CAPEBEV.EXAMPLE', '021 555 0201',
    '', '083 555 0201', 'MINIMUM ORDER 10 CASES', 'PO BOX 202, BELLVILLE, 7535',
    '5 INDUSTRIA CRESCENT, BELLVILLE');

-- Catalogue. Prices include VAT: price = cost x markup x 1.15 for taxed items.
-- Codes 201xx are weighed deli items (in-store barcodes 2201xx...).
-- Items with ToQuantity 0 are not stock-controlled.
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1001', 'BAKERY', 'WHITE BREAD 700G', 'EACH', 17.39, 1.35, 15.65, 1.215, 13.91,
    1.08, 11.20, 40, 10, 40, 0, 'METRO FOOD WHOLESALE', 'MFW-B700W', 'Y', 'N', 'N', 0.00, 0,
    0, 'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1002', 'BAKERY', 'BROWN BREAD 700G', 'EACH', 14.04, 1.35, 12.64, 1.215, 11.23,
    1.08, 10.40, 40, 10, 40, 0, 'METRO FOOD WHOLESALE', 'MFW-B700B', 'N', 'N', 'N', 0.00, 1,
    0, 'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1003', 'BAKERY', 'BUTTER CROISSANT', 'EACH', 14.95, 2, 13.46, 1.8, 11.96, 1.6,
    6.50, 60, 20, 60, 0, 'METRO FOOD WHOLESALE', 'MFW-CRS01', 'Y', 'N', 'N', 0.00, 2, 0,
    'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1004', 'BAKERY', 'BLUEBERRY MUFFIN', 'EACH', 17.94, 2, 16.15, 1.8, 14.35, 1.6,
    7.80, 36, 12, 36, 0, 'METRO FOOD WHOLESALE', 'MFW-MUF02', 'Y', 'N', 'N', 0.00, 3, 0,
    'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1005', 'BAKERY', 'CHOCOLATE CAKE SLICE', 'EACH', 30.36, 2.2, 27.32, 1.98, 24.29,
    1.76, 12.00, 24, 8, 24, 0, 'METRO FOOD WHOLESALE', 'MFW-CAK05', 'Y', 'N', 'N', 0.00, 4,
    0, 'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('6001234500018', 'DRINKS', 'COLA 330ML CAN', 'EACH', 13.80, 1.6, 12.42, 1.44, 11.04,
    1.28, 7.50, 96, 24, 96, 0, 'CAPE BEVERAGE DISTRIBUTORS', 'CBD-330C', 'Y', 'N', 'N',
    0.00, 5, 0, 'AB');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('6001234500025', 'DRINKS', 'ORANGE JUICE 1L', 'EACH', 31.05, 1.5, 27.95, 1.35,
    24.84, 1.2, 18.00, 24, 6, 24, 0, 'CAPE BEVERAGE DISTRIBUTORS', 'CBD-OJ1L', 'Y', 'N',
    'N', 0.00, 6, 0, 'AB');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('6001234500032', 'DRINKS', 'STILL WATER 500ML', 'EACH', 9.66, 2, 8.69, 1.8, 7.73,
    1.6, 4.20, 48, 12, 48, 0, 'CAPE BEVERAGE DISTRIBUTORS', 'CBD-SW500', 'Y', 'N', 'N',
    0.00, 7, 0, 'AB');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('6001234500049', 'DRINKS', 'SPARKLING WATER 500ML', 'EACH', 10.58, 2, 9.52, 1.8,
    8.46, 1.6, 4.60, 48, 12, 48, 0, 'CAPE BEVERAGE DISTRIBUTORS', 'CBD-SP500', 'Y', 'N',
    'N', 0.00, 8, 0, 'AB');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('6001234500056', 'DRINKS', 'COLA 1.25L RETURNABLE', 'EACH', 18.98, 1.5, 17.08, 1.35,
    15.18, 1.2, 11.00, 24, 6, 24, 0, 'CAPE BEVERAGE DISTRIBUTORS', 'CBD-125R', 'Y', 'N',
    'Y', 3.00, 9, 0, 'AB');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1101', 'DRINKS', 'FILTER COFFEE', 'CUP', 16.10, 3.5, 14.49, 3.15, 12.88, 2.8, 4.00,
    0, 0, 0, 0, '', '', 'Y', 'N', 'N', 0.00, 10, 0, '');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('1102', 'DRINKS', 'ROOIBOS TEA', 'CUP', 11.50, 4, 10.35, 3.6, 9.20, 3.2, 2.50, 0, 0,
    0, 0, '', '', 'Y', 'N', 'N', 0.00, 11, 0, '');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('20101', 'DELI', 'HAM SLICED PER KG', 'KG', 207.00, 1.5, 186.30, 1.35, 165.60, 1.2,
    120.00, 8.5, 2, 10, 0, 'METRO FOOD WHOLESALE', 'MFW-HAM01', 'Y', 'N', 'N', 0.00, 12, 0,
    'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('20102', 'DELI', 'CHEDDAR CHEESE PER KG', 'KG', 163.88, 1.5, 147.49, 1.35, 131.10,
    1.2, 95.00, 6.25, 2, 8, 0, 'METRO FOOD WHOLESALE', 'MFW-CHD01', 'Y', 'N', 'N', 0.00, 13,
    0, 'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('20103', 'DELI', 'POTATO SALAD PER KG', 'KG', 82.80, 1.8, 74.52, 1.62, 66.24, 1.44,
    40.00, 4, 1, 5, 0, 'METRO FOOD WHOLESALE', 'MFW-POT01', 'Y', 'N', 'N', 0.00, 14, 0,
    'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('2001', 'DELI', 'CHICKEN MAYO SANDWICH', 'EACH', 30.59, 1.9, 27.53, 1.71, 24.47,
    1.52, 14.00, 20, 5, 20, 0, 'METRO FOOD WHOLESALE', 'MFW-SCM01', 'Y', 'N', 'N', 0.00, 15,
    0, 'ABC');
INSERT INTO Inventory (Code, Department, Description, UnitOfMeasure, Price, MarkUp,
    Tier1Price, Tier1Markup, Tier2Price, Tier2Markup, Cost, Quantity, ReOrder, ToQuantity,
    OnOrder, Supplier, MFCode, Tax1, Tax2, Returnable, Deposit, Rank, DTR, Discount)
VALUES ('3001', 'DELI', 'CATERING CLUB MEMBERSHIP', 'YEAR', 250.00, 2.1739, 225.00, 1.9565,
    200.00, 1.7391, 100.00, 0, 0, 0, 0, '', '', 'Y', 'N', 'N', 0.00, 16, 365, '');

-- Touch-button captions (no pictures).
INSERT INTO Images (Code, Label, Image) VALUES ('1001', 'WHITE BREAD', '');
INSERT INTO Images (Code, Label, Image) VALUES ('1002', 'BROWN BREAD', '');
INSERT INTO Images (Code, Label, Image) VALUES ('1003', 'CROISSANT', '');
INSERT INTO Images (Code, Label, Image) VALUES ('1004', 'MUFFIN', '');
INSERT INTO Images (Code, Label, Image) VALUES ('1005', 'CAKE SLICE', '');
INSERT INTO Images (Code, Label, Image) VALUES ('6001234500018', 'COLA CAN', '');
INSERT INTO Images (Code, Label, Image) VALUES ('6001234500025', 'ORANGE JUICE', '');
INSERT INTO Images (Code, Label, Image) VALUES ('6001234500032', 'STILL WATER', '');
INSERT INTO Images (Code, Label, Image) VALUES ('6001234500049', 'SPARKLING WATER', '');
INSERT INTO Images (Code, Label, Image) VALUES ('6001234500056', 'COLA 1.25L', '');
INSERT INTO Images (Code, Label, Image) VALUES ('1101', 'COFFEE', '');
INSERT INTO Images (Code, Label, Image) VALUES ('1102', 'TEA', '');
INSERT INTO Images (Code, Label, Image) VALUES ('20101', 'HAM', '');
INSERT INTO Images (Code, Label, Image) VALUES ('20102', 'CHEDDAR', '');
INSERT INTO Images (Code, Label, Image) VALUES ('20103', 'POTATO SALAD', '');
INSERT INTO Images (Code, Label, Image) VALUES ('2001', 'CHICKEN SANDWICH', '');
INSERT INTO Images (Code, Label, Image) VALUES ('3001', 'CATERING CLUB', '');

-- Opening stock, recorded as a stock trace so that a stock recount agrees.
INSERT INTO StockTrace (MyDate, SP, Notes) VALUES ('2024-01-02', 'ADMIN', 'DEMO OPENING STOCK');
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 40, 'EACH', 'WHITE BREAD 700G', 'METRO FOOD WHOLESALE', 'Y', 17.39, 1.35,
    11.20, '1001'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 40, 'EACH', 'BROWN BREAD 700G', 'METRO FOOD WHOLESALE', 'Y', 14.04, 1.35,
    10.40, '1002'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 60, 'EACH', 'BUTTER CROISSANT', 'METRO FOOD WHOLESALE', 'Y', 14.95, 2,
    6.50, '1003'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 36, 'EACH', 'BLUEBERRY MUFFIN', 'METRO FOOD WHOLESALE', 'Y', 17.94, 2,
    7.80, '1004'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 24, 'EACH', 'CHOCOLATE CAKE SLICE', 'METRO FOOD WHOLESALE', 'Y', 30.36,
    2.2, 12.00, '1005'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 96, 'EACH', 'COLA 330ML CAN', 'CAPE BEVERAGE DISTRIBUTORS', 'Y', 13.80,
    1.6, 7.50, '6001234500018'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 24, 'EACH', 'ORANGE JUICE 1L', 'CAPE BEVERAGE DISTRIBUTORS', 'Y', 31.05,
    1.5, 18.00, '6001234500025'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 48, 'EACH', 'STILL WATER 500ML', 'CAPE BEVERAGE DISTRIBUTORS', 'Y', 9.66,
    2, 4.20, '6001234500032'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 48, 'EACH', 'SPARKLING WATER 500ML', 'CAPE BEVERAGE DISTRIBUTORS', 'Y',
    10.58, 2, 4.60, '6001234500049'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 24, 'EACH', 'COLA 1.25L RETURNABLE', 'CAPE BEVERAGE DISTRIBUTORS', 'Y',
    18.98, 1.5, 11.00, '6001234500056'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 8.5, 'KG', 'HAM SLICED PER KG', 'METRO FOOD WHOLESALE', 'Y', 207.00, 1.5,
    120.00, '20101'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 6.25, 'KG', 'CHEDDAR CHEESE PER KG', 'METRO FOOD WHOLESALE', 'Y', 163.88,
    1.5, 95.00, '20102'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 4, 'KG', 'POTATO SALAD PER KG', 'METRO FOOD WHOLESALE', 'Y', 82.80, 1.8,
    40.00, '20103'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';
INSERT INTO StockTraceItem (TraceNumber, Quantity, UnitOfMeasure, Description, Supplier,
    Adjustment, Price, MarkUp, Cost, Code)
SELECT MyNumber, 20, 'EACH', 'CHICKEN MAYO SANDWICH', 'METRO FOOD WHOLESALE', 'Y', 30.59,
    1.9, 14.00, '2001'
FROM StockTrace WHERE Notes='DEMO OPENING STOCK';

-- Compositions and their contents.
INSERT INTO Compositions (Description, Department) VALUES ('BREAKFAST COMBO', 'BAKERY');
INSERT INTO Compositions (Description, Department) VALUES ('LUNCH DEAL', 'DELI');
INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, Discount)
SELECT Code, 1, '1003', 'Y', 0 FROM Compositions WHERE Description='BREAKFAST COMBO';
INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, Discount)
SELECT Code, 1, '1101', 'N', 10 FROM Compositions WHERE Description='BREAKFAST COMBO';
INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, Discount)
SELECT Code, 1, '2001', 'Y', 0 FROM Compositions WHERE Description='LUNCH DEAL';
INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, Discount)
SELECT Code, 1, '6001234500018', 'N', 20 FROM Compositions WHERE Description='LUNCH DEAL';
INSERT INTO CompositionContents (CompId, Quantity, Code, Discountable, Discount)
SELECT Code, 1, '1004', 'Y', 0 FROM Compositions WHERE Description='LUNCH DEAL';

-- Clients: the tills' cash accounts, a restaurant table and two account clients.
INSERT INTO Clients (Name, ShippingAddr, PostalAddr, Email, IDno, Phone, Fax, Cell, Notes,
    VatNo, BadDebt, PriceTier, Discount, Status, Created)
VALUES ('CASH JO', '', '', '', '', '', '', '', 'CASH SALES OF JO', '', ' ', 0, 'N', 'E',
    '2024-01-02');
INSERT INTO Clients (Name, ShippingAddr, PostalAddr, Email, IDno, Phone, Fax, Cell, Notes,
    VatNo, BadDebt, PriceTier, Discount, Status, Created)
VALUES ('CASH SAM', '', '', '', '', '', '', '', 'CASH SALES OF SAM', '', ' ', 0, 'N', 'E',
    '2024-01-02');
INSERT INTO Clients (Name, ShippingAddr, PostalAddr, Email, IDno, Phone, Fax, Cell, Notes,
    VatNo, BadDebt, PriceTier, Discount, Status, Created)
VALUES ('TABLE 1', '', 'RESTAURANT TABLE', '', '', '', '', '',
    'ORDERS OF TABLE 1 COLLECT HERE UNTIL PAID', '', ' ', 0, 'N', 'E', '2024-01-02');
INSERT INTO Clients (Name, ShippingAddr, PostalAddr, Email, IDno, Phone, Fax, Cell, Notes,
    VatNo, BadDebt, PriceTier, Discount, Status, Created)
VALUES ('ACME PLUMBING CC', '3 PIPE STREET, WOODSTOCK, 7925', 'PO BOX 303, WOODSTOCK, 7915',
    'ACCOUNTS@ACMEPLUMBING.EXAMPLE', '2015/123456/23', '021 555 0303', '021 555 0304',
    '084 555 0303', 'CATERING ORDERS FOR SITE TEAMS', '4300123456', ' ', 1, 'B', 'E',
    '2024-02-05');
INSERT INTO Clients (Name, ShippingAddr, PostalAddr, Email, IDno, Phone, Fax, Cell, Notes,
    VatNo, BadDebt, PriceTier, Discount, Status, Created)
VALUES ('NALEDI MOKOENA', '22 OAK AVENUE, RONDEBOSCH, 7700',
    '22 OAK AVENUE, RONDEBOSCH, 7700', 'NALEDI@MAIL.EXAMPLE', '8001015009087', '', '',
    '072 555 0404', '', '', ' ', 0, 'A', 'E', '2024-03-11');

-- Users: Jo at the counter, Sam the manager. Each sells for cash on an account of
-- their own. Login codes are set from demo-users.csv.
INSERT INTO Personel (Name, Code, SP, Commision, Gross, CashAcc, MailStatement, EmailRuns,
    Backup, CashUp, CashDate, MonthEnd, ReceiveStock, PurgeClient, MergeClient, Inventory,
    Departments, Suppliers, Stock, Reports, AuditTrail, JornalTrail, ViewStatement,
    Discount, Preferences, TaxControl, PriceOveride, AllowUnValidated, ViewActions,
    CashOnlyLock, Refunds, ModifyClient, ViewDocuments, StockPriceAdjust, StockPriceView,
    StickyCash, VoidInvoice, VoidReceipt)
SELECT 'Jo', '', 'JO', 2.5, 'Y', AccountNumber, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N',
    'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y',
    'Y', 'N', 'N', 'Y', 'N', 'N'
FROM Clients WHERE Name='CASH JO';
INSERT INTO Personel (Name, Code, SP, Commision, Gross, CashAcc, MailStatement, EmailRuns,
    Backup, CashUp, CashDate, MonthEnd, ReceiveStock, PurgeClient, MergeClient, Inventory,
    Departments, Suppliers, Stock, Reports, AuditTrail, JornalTrail, ViewStatement,
    Discount, Preferences, TaxControl, PriceOveride, AllowUnValidated, ViewActions,
    CashOnlyLock, Refunds, ModifyClient, ViewDocuments, StockPriceAdjust, StockPriceView,
    StickyCash, VoidInvoice, VoidReceipt)
SELECT 'Sam', '', 'SAM', 5, 'Y', AccountNumber, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'N',
    'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'Y', 'Y', 'Y', 'Y', 'N', 'Y', 'Y',
    'Y', 'Y', 'Y', 'N', 'Y', 'Y'
FROM Clients WHERE Name='CASH SAM';
