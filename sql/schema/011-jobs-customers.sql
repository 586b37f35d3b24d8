-- Job collections with their keys and member kinds, the active flags of the lookup tables, the
-- customers and the orders' reference to them, and what the identify queries read of subjects.

ALTER TABLE Seasons ADD COLUMN IF NOT EXISTS IsActive SMALLINT NOT NULL DEFAULT 1;
ALTER TABLE Workspaces ADD COLUMN IF NOT EXISTS IsActive SMALLINT NOT NULL DEFAULT 1;
ALTER TABLE Accounts ADD COLUMN IF NOT EXISTS IsActive SMALLINT NOT NULL DEFAULT 1;

ALTER TABLE JobCollections
  ADD COLUMN IF NOT EXISTS JobCollectionKey VARCHAR(64) NULL AFTER JobCollectionID,
  ADD KEY IF NOT EXISTS JobCollections_Name (Name);

-- A member's Sequence is NULL only while its collection is saved; a save rewrites every row.
ALTER TABLE JobCollectionMembers
  ADD COLUMN IF NOT EXISTS Type INT NOT NULL DEFAULT 0,
  MODIFY Sequence INT NULL;

CREATE TABLE IF NOT EXISTS Customers (
  CustomerID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  CustomerKey VARCHAR(64) NULL,
  JobID INT UNSIGNED NULL,
  Username VARCHAR(255) NULL,
  Lastname VARCHAR(255) NULL,
  Firstname VARCHAR(255) NULL,
  Password VARCHAR(255) NULL,
  Address VARCHAR(1024) NULL,
  City VARCHAR(255) NULL,
  State VARCHAR(255) NULL,
  Postal VARCHAR(64) NULL,
  Country VARCHAR(255) NULL,
  CountryCode VARCHAR(16) NULL,
  Email VARCHAR(255) NULL,
  Phone VARCHAR(255) NULL,
  Notes TEXT NULL,
  KEY Customers_Key (CustomerKey),
  KEY Customers_Job (JobID, Username),
  KEY Customers_Name (Lastname, Firstname),
  CONSTRAINT Customers_Job FOREIGN KEY (JobID) REFERENCES Jobs (JobID) ON DELETE SET NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE Orders
  ADD COLUMN IF NOT EXISTS CustomerID INT UNSIGNED NULL,
  ADD KEY IF NOT EXISTS Orders_Customer (CustomerID),
  ADD CONSTRAINT Orders_Customer FOREIGN KEY IF NOT EXISTS (CustomerID) REFERENCES Customers (CustomerID) ON DELETE SET NULL;

-- A subject's home folder and its details: global fields are columns of SubjectDetails (added as
-- fields are defined), the others rows of SubjectExtras.
ALTER TABLE Subjects
  ADD COLUMN IF NOT EXISTS FolderID INT UNSIGNED NULL,
  ADD KEY IF NOT EXISTS Subjects_Folder (FolderID);

CREATE TABLE IF NOT EXISTS SubjectDetails (
  SubjectID INT UNSIGNED NOT NULL PRIMARY KEY,
  CONSTRAINT SubjectDetails_Subject FOREIGN KEY (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS SubjectExtras (
  SubjectID INT UNSIGNED NOT NULL,
  FieldID INT UNSIGNED NOT NULL,
  TextValue TEXT NULL,
  IntegerValue INT NULL,
  FloatValue DOUBLE NULL,
  DateValue DATETIME NULL,
  BlobValue LONGBLOB NULL,
  PRIMARY KEY (SubjectID, FieldID),
  CONSTRAINT SubjectExtras_Subject FOREIGN KEY (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE,
  CONSTRAINT SubjectExtras_Field FOREIGN KEY (FieldID) REFERENCES Fields (FieldID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS FamilyMembers (
  FamilyID INT UNSIGNED NOT NULL,
  SubjectID INT UNSIGNED NOT NULL,
  PRIMARY KEY (FamilyID, SubjectID),
  KEY FamilyMembers_Subject (SubjectID),
  CONSTRAINT FamilyMembers_Family FOREIGN KEY (FamilyID) REFERENCES Families (FamilyID) ON DELETE CASCADE,
  CONSTRAINT FamilyMembers_Subject FOREIGN KEY (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A short text that names a subject in lists of several: its key, else its id.
CREATE OR REPLACE FUNCTION SubjectIdentity(subject INT UNSIGNED) RETURNS VARCHAR(64) CHARSET utf8mb4 READS SQL DATA
RETURN (SELECT IFNULL(SubjectKey, CAST(SubjectID AS CHAR)) FROM Subjects WHERE SubjectID = subject);
