-- The stock recount adds up the trace lines of one item code.
CREATE INDEX IF NOT EXISTS StockTraceItem_Code ON StockTraceItem (Code);
