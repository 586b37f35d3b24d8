-- Group pages: the page, its versions, its images in order, its name rows, the names of each row
-- and the face that goes with a name. Deleting a page deletes only its GroupPages row, and a row
-- removed from GroupPageRows leaves its names: every dependent row goes with them here.
CREATE TABLE IF NOT EXISTS GroupPages (
  GroupPageID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  GroupPageKey VARCHAR(64) NULL,
  JobID INT UNSIGNED NOT NULL,
  FolderID INT UNSIGNED NULL,
  Description VARCHAR(255) NULL,
  SubType VARCHAR(255) NULL,
  OnlineOffer INT NULL,
  CopiesFrom SMALLINT NULL,
  ExplicitCopies SMALLINT NULL,
  ExtraCopies SMALLINT NULL,
  KEY GroupPages_Job (JobID, GroupPageKey),
  KEY GroupPages_Folder (FolderID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS GroupPageVersions (
  GroupPageID INT UNSIGNED NOT NULL,
  Sequence SMALLINT NOT NULL,
  Code VARCHAR(255) NULL,
  Description VARCHAR(255) NULL,
  ImageView VARCHAR(255) NULL,
  ExcludeOnline SMALLINT NULL,
  PageLayout VARCHAR(255) NULL,
  NameFormat VARCHAR(255) NULL,
  UNIQUE KEY GroupPageVersions_Key (GroupPageID, Sequence),
  CONSTRAINT GroupPageVersions_Page FOREIGN KEY (GroupPageID) REFERENCES GroupPages (GroupPageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS GroupPageImages (
  GroupPageID INT UNSIGNED NOT NULL,
  Sequence SMALLINT NOT NULL,
  ImageID INT UNSIGNED NULL,
  Description VARCHAR(255) NULL,
  UNIQUE KEY GroupPageImages_Key (GroupPageID, Sequence),
  KEY GroupPageImages_Image (ImageID),
  CONSTRAINT GroupPageImages_Page FOREIGN KEY (GroupPageID) REFERENCES GroupPages (GroupPageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS GroupPageRows (
  GroupPageID INT UNSIGNED NOT NULL,
  RowNumber SMALLINT NOT NULL,
  Type SMALLINT NULL,
  Description VARCHAR(255) NULL,
  UNIQUE KEY GroupPageRows_Key (GroupPageID, RowNumber),
  CONSTRAINT GroupPageRows_Page FOREIGN KEY (GroupPageID) REFERENCES GroupPages (GroupPageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS GroupPageRowNames (
  GroupPageRowNameID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  GroupPageID INT UNSIGNED NOT NULL,
  RowNumber SMALLINT NOT NULL,
  RowPosition SMALLINT NOT NULL,
  Type SMALLINT NULL,
  Text VARCHAR(255) NULL,
  SubjectID INT UNSIGNED NULL,
  Prefix VARCHAR(255) NULL,
  Suffix VARCHAR(255) NULL,
  UNIQUE KEY GroupPageRowNames_Key (GroupPageID, RowNumber, RowPosition),
  CONSTRAINT GroupPageRowNames_Page FOREIGN KEY (GroupPageID) REFERENCES GroupPages (GroupPageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS GroupPageRowNameFaces (
  GroupPageRowNameID INT UNSIGNED NOT NULL,
  FaceID VARCHAR(255) NULL,
  CaptureX DOUBLE NULL,
  CaptureY DOUBLE NULL,
  CaptureCX DOUBLE NULL,
  CaptureCY DOUBLE NULL,
  TemplateType INT UNSIGNED NULL,
  TemplateValue LONGBLOB NULL,
  SubjectID INT UNSIGNED NULL,
  UNIQUE KEY GroupPageRowNameFaces_Name (GroupPageRowNameID),
  CONSTRAINT GroupPageRowNameFaces_Name FOREIGN KEY (GroupPageRowNameID) REFERENCES GroupPageRowNames (GroupPageRowNameID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The names of a row go with the row (names may be written before their row, so no foreign key).
CREATE TRIGGER IF NOT EXISTS GroupPageRows_DeleteNames AFTER DELETE ON GroupPageRows FOR EACH ROW
  DELETE FROM GroupPageRowNames WHERE GroupPageID=OLD.GroupPageID AND RowNumber=OLD.RowNumber;
