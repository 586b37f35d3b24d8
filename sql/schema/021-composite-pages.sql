-- Composite pages: the page, the objects it takes in or leaves out, the folders and subjects
-- without copies, the subject labels, its versions with their tweaks, and the arrangements kept
-- under their keys. Deleting a page deletes only its CompositePages row: every row of the page
-- goes with it here.
CREATE TABLE IF NOT EXISTS CompositePages (
  CompositePageID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  CompositePageKey VARCHAR(64) NULL,
  JobID INT UNSIGNED NOT NULL,
  Description VARCHAR(255) NULL,
  SubType VARCHAR(255) NULL,
  OnlineOffer INT NULL,
  CopiesFromOrder SMALLINT NULL,
  DefaultCopies SMALLINT NULL,
  ExtraCopies SMALLINT NULL,
  KEY CompositePages_Job (JobID, CompositePageKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS CompositePageObjects (
  CompositePageID INT UNSIGNED NOT NULL,
  AllFolders SMALLINT NOT NULL DEFAULT 0,
  FolderID INT UNSIGNED NULL,
  AllSubjects SMALLINT NOT NULL DEFAULT 0,
  SubjectID INT UNSIGNED NULL,
  Exclude SMALLINT NOT NULL DEFAULT 0,
  KEY CompositePageObjects_Page (CompositePageID),
  CONSTRAINT CompositePageObjects_Page FOREIGN KEY (CompositePageID) REFERENCES CompositePages (CompositePageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Copies is always 0; the loader ignores rows with another value.
CREATE TABLE IF NOT EXISTS CompositePageCopiesOverrides (
  CompositePageID INT UNSIGNED NOT NULL,
  FolderID INT UNSIGNED NULL,
  SubjectID INT UNSIGNED NULL,
  Copies INT NULL,
  KEY CompositePageCopiesOverrides_Page (CompositePageID),
  CONSTRAINT CompositePageCopiesOverrides_Page FOREIGN KEY (CompositePageID) REFERENCES CompositePages (CompositePageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS CompositePageLabels (
  CompositePageID INT UNSIGNED NOT NULL,
  SubjectID INT UNSIGNED NULL,
  Label TEXT NULL,
  KEY CompositePageLabels_Page (CompositePageID),
  CONSTRAINT CompositePageLabels_Page FOREIGN KEY (CompositePageID) REFERENCES CompositePages (CompositePageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The default version has Sequence 0, Code NULL and the empty VersionKey; the writers upsert on
-- (CompositePageID, VersionKey).
CREATE TABLE IF NOT EXISTS CompositePageVersions (
  CompositePageVersionID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  CompositePageID INT UNSIGNED NOT NULL,
  VersionKey VARCHAR(64) NOT NULL DEFAULT '',
  Sequence SMALLINT NULL,
  Code VARCHAR(255) NULL,
  Description VARCHAR(255) NULL,
  ImagePose VARCHAR(255) NULL,
  ImageView VARCHAR(255) NULL,
  ImagePoseMain VARCHAR(255) NULL,
  ImageViewMain VARCHAR(255) NULL,
  TopRowImagePose VARCHAR(255) NULL,
  TopRowImageView VARCHAR(255) NULL,
  TopRowImageGroup VARCHAR(255) NULL,
  BottomRowImagePose VARCHAR(255) NULL,
  BottomRowImageView VARCHAR(255) NULL,
  BottomRowImageGroup VARCHAR(255) NULL,
  ExcludeOnline SMALLINT NULL,
  PageLayout VARCHAR(255) NULL,
  PageReSize VARCHAR(255) NULL,
  BlockLayout VARCHAR(255) NULL,
  MainBlockLayout VARCHAR(255) NULL,
  BoardLayout VARCHAR(255) NULL,
  BoardPlace SMALLINT NULL,
  ForceNonRotated SMALLINT NULL,
  KeepRotatedWithRest SMALLINT NULL,
  PlaceBottomUp SMALLINT NULL,
  NoImageBackground SMALLINT NULL,
  RowType SMALLINT NULL,
  GroupType SMALLINT NULL,
  OverlapX DOUBLE NULL,
  OverlapY DOUBLE NULL,
  SameSizeText SMALLINT NULL,
  RelativeHeights SMALLINT NULL,
  PlaceHead DOUBLE NULL,
  PlaceFeet DOUBLE NULL,
  Randomize SMALLINT NULL,
  RandomizeSeed INT NULL,
  RandomizeMaxX DOUBLE NULL,
  RandomizeMaxY DOUBLE NULL,
  Sort1Type SMALLINT NULL, Sort1By SMALLINT NULL, Sort1Field VARCHAR(255) NULL, Sort1Ascending SMALLINT NULL,
  Sort2Type SMALLINT NULL, Sort2By SMALLINT NULL, Sort2Field VARCHAR(255) NULL, Sort2Ascending SMALLINT NULL,
  Sort3Type SMALLINT NULL, Sort3By SMALLINT NULL, Sort3Field VARCHAR(255) NULL, Sort3Ascending SMALLINT NULL,
  Sort4Type SMALLINT NULL, Sort4By SMALLINT NULL, Sort4Field VARCHAR(255) NULL, Sort4Ascending SMALLINT NULL,
  UnmatchedWhat SMALLINT NULL,
  UnmatchedGetCopy SMALLINT NULL,
  UNIQUE KEY CompositePageVersions_Key (CompositePageID, VersionKey),
  CONSTRAINT CompositePageVersions_Page FOREIGN KEY (CompositePageID) REFERENCES CompositePages (CompositePageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The Static and Rotated tweak maps of a version, per grouping (only the empty one is used).
CREATE TABLE IF NOT EXISTS CompositePageVersionTweaks (
  CompositePageVersionID INT UNSIGNED NOT NULL,
  `Grouping` VARCHAR(64) NOT NULL DEFAULT '',
  Static LONGTEXT NULL,
  Rotated LONGTEXT NULL,
  UNIQUE KEY CompositePageVersionTweaks_Key (CompositePageVersionID, `Grouping`),
  CONSTRAINT CompositePageVersionTweaks_Version FOREIGN KEY (CompositePageVersionID) REFERENCES CompositePageVersions (CompositePageVersionID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A second insert under a stored key is ignored.
CREATE TABLE IF NOT EXISTS CompositePageArrangements (
  CompositePageArrangementKey VARCHAR(255) NOT NULL,
  JobID INT UNSIGNED NOT NULL,
  Arrangement LONGTEXT NULL,
  UNIQUE KEY CompositePageArrangements_Key (CompositePageArrangementKey, JobID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
