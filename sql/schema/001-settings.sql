-- The job database's own settings: its schema version and the oldest program schema that may open it.
CREATE TABLE IF NOT EXISTS Settings (
  KeyName VARCHAR(64) NOT NULL PRIMARY KEY,
  IntegerValue INT NULL,
  TextValue TEXT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO Settings (KeyName, IntegerValue) VALUES ('SchemaVersion', 2461038);
INSERT IGNORE INTO Settings (KeyName, IntegerValue) VALUES ('SchemaCompatibility', 2461038);
