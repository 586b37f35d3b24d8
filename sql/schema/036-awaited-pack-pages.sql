-- A pack page a merge copied from a job file, made there from pre-orders the merge copied too:
-- the first order component of an order made from one of those pre-orders that would repeat the
-- page takes it for its own instead of a new page. Kept in rows so that a job closed and opened
-- again, or another workstation, queueing those orders later still finds the page. A page may
-- stand for several pre-orders of its subject; its rows go with the page.
CREATE TABLE IF NOT EXISTS AwaitedPackPages (
  PackPageID INT UNSIGNED NOT NULL,
  PreOrderID INT UNSIGNED NOT NULL,
  PRIMARY KEY (PackPageID, PreOrderID),
  KEY AwaitedPackPages_PreOrder (PreOrderID),
  CONSTRAINT AwaitedPackPages_Page FOREIGN KEY (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
