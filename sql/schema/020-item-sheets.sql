-- Item sheets: a sheet's description, design and sort, the folders and subjects it takes in or
-- leaves out, and the labels it prints per subject. A sheet's objects and labels go with it.
CREATE TABLE IF NOT EXISTS ItemSheets (
  ItemSheetID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NOT NULL,
  Description TEXT NULL,
  ImagePose VARCHAR(255) NULL,
  ImageView VARCHAR(255) NULL,
  Layout VARCHAR(255) NULL,
  Item VARCHAR(255) NULL,
  FormNoAcross SMALLINT NULL,
  FormNoDown SMALLINT NULL,
  FormLandscape SMALLINT NULL,
  FormUnits SMALLINT NULL,
  FormExplicitSize SMALLINT NULL,
  FormWidth DOUBLE NULL,
  FormHeight DOUBLE NULL,
  FormGapVertical DOUBLE NULL,
  FormGapHorizontal DOUBLE NULL,
  FormMarginLeft DOUBLE NULL,
  FormMarginTop DOUBLE NULL,
  Flow SMALLINT NULL,
  DuplicateCount SMALLINT NULL,
  DuplicatePlace SMALLINT NULL,
  Duplex SMALLINT NULL,
  Stacked SMALLINT NULL,
  Sort1Type SMALLINT NULL, Sort1By SMALLINT NULL, Sort1Field VARCHAR(255) NULL, Sort1Ascending SMALLINT NULL,
  Sort2Type SMALLINT NULL, Sort2By SMALLINT NULL, Sort2Field VARCHAR(255) NULL, Sort2Ascending SMALLINT NULL,
  Sort3Type SMALLINT NULL, Sort3By SMALLINT NULL, Sort3Field VARCHAR(255) NULL, Sort3Ascending SMALLINT NULL,
  Sort4Type SMALLINT NULL, Sort4By SMALLINT NULL, Sort4Field VARCHAR(255) NULL, Sort4Ascending SMALLINT NULL,
  UnmatchedWhat INT NULL,
  WhatImages INT NULL,
  PageBreak INT NULL,
  FilterOrdered SMALLINT NULL,
  FilterOrder TEXT NULL,
  KEY ItemSheets_Job (JobID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per entry of the sheet's four id lists: all folders or one, all subjects or one, and
-- whether the entry leaves them out.
CREATE TABLE IF NOT EXISTS ItemSheetObjects (
  ItemSheetID INT UNSIGNED NOT NULL,
  AllFolders SMALLINT NOT NULL DEFAULT 0,
  FolderID VARCHAR(64) NULL,
  AllSubjects SMALLINT NOT NULL DEFAULT 0,
  SubjectID VARCHAR(64) NULL,
  Exclude SMALLINT NOT NULL DEFAULT 0,
  KEY ItemSheetObjects_Sheet (ItemSheetID),
  CONSTRAINT ItemSheetObjects_Sheet FOREIGN KEY (ItemSheetID) REFERENCES ItemSheets (ItemSheetID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS ItemSheetLabels (
  ItemSheetID INT UNSIGNED NOT NULL,
  SubjectID VARCHAR(64) NULL,
  Label TEXT NULL,
  KEY ItemSheetLabels_Sheet (ItemSheetID),
  CONSTRAINT ItemSheetLabels_Sheet FOREIGN KEY (ItemSheetID) REFERENCES ItemSheets (ItemSheetID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
