-- The pack sets every job of the database shares (JobID NULL) and the packs of each, in order.
-- A store marks the old sets (Sequence NULL), inserts the list afresh and deletes the marked rows;
-- their packs go with them.

CREATE TABLE IF NOT EXISTS PackSets (
  PackSetID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NULL,
  Sequence SMALLINT NULL,
  Description VARCHAR(255) NULL,
  KEY PackSets_Job (JobID, Sequence)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- No auto-increment column: the store takes each pack's set from LAST_INSERT_ID().
CREATE TABLE IF NOT EXISTS PackSetIncludes (
  PackSetID INT UNSIGNED NOT NULL,
  Sequence SMALLINT NOT NULL,
  Layout VARCHAR(255) NULL,
  Description VARCHAR(255) NULL,
  KeyCode VARCHAR(64) NULL,
  PRIMARY KEY (PackSetID, Sequence),
  CONSTRAINT PackSetIncludes_Set FOREIGN KEY (PackSetID) REFERENCES PackSets (PackSetID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
