-- Print queues of a job with their sort, their pages and page members, how each page is
-- delivered (printed or as an image file), the printers and printer families, and the digital
-- delivery queue. Every statement here runs again on its own result (README.md).
CREATE TABLE IF NOT EXISTS PackQueues (
  PackQueueID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NOT NULL,
  Sequence INT NULL,
  Description VARCHAR(255) NULL,
  PackSetID INT UNSIGNED NULL,
  KEY PackQueues_Job (JobID, Sequence)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackQueueSorts (
  JobID INT UNSIGNED NOT NULL,
  Sort1Type INT NULL, Sort1By INT NULL, Sort1Field VARCHAR(255) NULL, Sort1Ascending INT NULL,
  Sort2Type INT NULL, Sort2By INT NULL, Sort2Field VARCHAR(255) NULL, Sort2Ascending INT NULL,
  Sort3Type INT NULL, Sort3By INT NULL, Sort3Field VARCHAR(255) NULL, Sort3Ascending INT NULL,
  Sort4Type INT NULL, Sort4By INT NULL, Sort4Field VARCHAR(255) NULL, Sort4Ascending INT NULL,
  UNIQUE KEY PackQueueSorts_Job (JobID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Pages are shown in the order of their ids.
CREATE TABLE IF NOT EXISTS PackPages (
  PackPageID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NOT NULL,
  QueueID INT UNSIGNED NULL,
  OrderComponentID INT UNSIGNED NULL,
  Created DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  Layout VARCHAR(255) NULL,
  Item VARCHAR(255) NULL,
  IsHeld INT NULL DEFAULT 0,
  KEY PackPages_Job (JobID, QueueID),
  KEY PackPages_Component (OrderComponentID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Exactly one owner column is set.
CREATE TABLE IF NOT EXISTS PageOwners (
  PackPageID INT UNSIGNED NOT NULL PRIMARY KEY,
  FolderID INT UNSIGNED NULL,
  SubjectID INT UNSIGNED NULL,
  FamilyID INT UNSIGNED NULL,
  TicketID INT UNSIGNED NULL,
  CustomerID INT UNSIGNED NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The member tables: IsDefault is 1 for the page's default object, NULL for a member (the
-- REPLACE writes of members and the sheet inserts leave it to its default) and 0 for the
-- placeholder of a page without members. A member is replaced at its place (PackPageID, Sequence).
CREATE TABLE IF NOT EXISTS PackPageSubjects (
  PackPageID INT UNSIGNED NOT NULL,
  SubjectID INT UNSIGNED NULL,
  Sequence INT NULL,
  IsDefault INT NULL DEFAULT NULL,
  Pose VARCHAR(255) NULL,
  View VARCHAR(255) NULL,
  ImageID INT UNSIGNED NULL,
  BackgroundID INT UNSIGNED NULL,
  UNIQUE KEY PackPageSubjects_Place (PackPageID, Sequence),
  KEY PackPageSubjects_Subject (SubjectID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackPageFamilies (
  PackPageID INT UNSIGNED NOT NULL,
  FamilyID INT UNSIGNED NULL,
  Sequence INT NULL,
  IsDefault INT NULL DEFAULT NULL,
  Pose VARCHAR(255) NULL,
  View VARCHAR(255) NULL,
  ImageID INT UNSIGNED NULL,
  BackgroundID INT UNSIGNED NULL,
  UNIQUE KEY PackPageFamilies_Place (PackPageID, Sequence),
  KEY PackPageFamilies_Family (FamilyID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackPageFolders (
  PackPageID INT UNSIGNED NOT NULL,
  FolderID INT UNSIGNED NULL,
  Sequence INT NULL,
  IsDefault INT NULL DEFAULT NULL,
  Pose VARCHAR(255) NULL,
  View VARCHAR(255) NULL,
  ImageID INT UNSIGNED NULL,
  BackgroundID INT UNSIGNED NULL,
  UNIQUE KEY PackPageFolders_Place (PackPageID, Sequence),
  KEY PackPageFolders_Folder (FolderID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackPageImages (
  PackPageID INT UNSIGNED NOT NULL,
  ImageID INT UNSIGNED NULL,
  Sequence INT NULL,
  IsDefault INT NULL DEFAULT NULL,
  View VARCHAR(255) NULL,
  BackgroundID INT UNSIGNED NULL,
  UNIQUE KEY PackPageImages_Place (PackPageID, Sequence),
  KEY PackPageImages_Image (ImageID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The composite or group page a pack page shows, by its id as text (empty for none).
CREATE TABLE IF NOT EXISTS PackPageComposites (
  PackPageID INT UNSIGNED NOT NULL PRIMARY KEY,
  CompositePageID VARCHAR(64) NULL,
  Version VARCHAR(255) NULL,
  Specialize VARCHAR(255) NULL,
  SubjectID INT UNSIGNED NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The page's insert writes a featured subject as the composites' does.
CREATE TABLE IF NOT EXISTS PackPageGroups (
  PackPageID INT UNSIGNED NOT NULL PRIMARY KEY,
  GroupPageID VARCHAR(64) NULL,
  Version VARCHAR(255) NULL,
  Specialize VARCHAR(255) NULL,
  SubjectID INT UNSIGNED NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The row marks the page as a sheet; FormUnits is the form's unit code minus 3.
CREATE TABLE IF NOT EXISTS PackPageSheets (
  PackPageID INT UNSIGNED NOT NULL PRIMARY KEY,
  FormNoAcross INT NULL,
  FormNoDown INT NULL,
  FormLandscape INT NULL,
  FormExplicitSize INT NULL,
  FormUnits INT NULL,
  FormWidth DOUBLE NULL,
  FormHeight DOUBLE NULL,
  FormGapVertical DOUBLE NULL,
  FormGapHorizontal DOUBLE NULL,
  FormMarginLeft DOUBLE NULL,
  FormMarginTop DOUBLE NULL,
  Flow INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackPageText (
  PackPageID INT UNSIGNED NOT NULL,
  Name VARCHAR(255) NULL,
  Value TEXT NULL,
  KEY PackPageText_Page (PackPageID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Status 1 to be printed, -1 printed.
CREATE TABLE IF NOT EXISTS PrinterPages (
  PackPageID INT UNSIGNED NOT NULL PRIMARY KEY,
  CopiesRequired INT NULL,
  PageNumber INT NULL,
  Status INT NULL,
  KEY PrinterPages_Status (Status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- DPI, or the two sizes (-1 and -1: full size); NULL for 0. Status 1 to be delivered, -1 delivered.
CREATE TABLE IF NOT EXISTS DigitalPages (
  DigitalPageID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  PackPageID INT UNSIGNED NOT NULL,
  DPI INT NULL,
  Size1 INT NULL,
  Size2 INT NULL,
  Email VARCHAR(255) NULL,
  Status INT NULL,
  KEY DigitalPages_Page (PackPageID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Printers (
  PrinterID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Name VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PrinterFamilies (
  PrinterFamilyID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Name VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS DigitalDeliveryQueue (
  OrderID INT UNSIGNED NOT NULL,
  Sequence INT NULL,
  UNIQUE KEY DigitalDeliveryQueue_Order (OrderID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The components of an order already delivered.
CREATE TABLE IF NOT EXISTS DigitalDeliveryComponents (
  OrderComponentID INT UNSIGNED NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
