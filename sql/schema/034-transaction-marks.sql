-- A transaction on a cluster's server list writes its mark here with its work: when the answer to
-- its COMMIT is lost with the server, the mark read on the next server says whether it committed.
CREATE TABLE IF NOT EXISTS TransactionMarks (
  Mark CHAR(32) CHARACTER SET ascii NOT NULL PRIMARY KEY,
  Made TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY TransactionMarks_Made (Made)
) ENGINE=InnoDB;
