-- The job's graphics (the pictures its designs place; the full-size copy lives in the auxiliary
-- store under the GraphicID) and the aspect-ratio frames of each image type, by scope.
CREATE TABLE IF NOT EXISTS Graphics (
  GraphicID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  GraphicKey VARCHAR(255) NOT NULL,
  JobID INT UNSIGNED NOT NULL,
  Bitmap LONGBLOB NULL,
  Vector LONGBLOB NULL,
  MaskColor INT NULL,
  MaskBitmap LONGBLOB NULL,
  Name VARCHAR(255) NULL,
  Source VARCHAR(1024) NULL,
  UNIQUE KEY Graphics_Key (JobID, GraphicKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Rows of a season, a workspace or an account (JobID NULL) are defaults; a job's own rows are
-- rewritten at positions 1 to n by an upsert on (JobID, ImageType, Sequence).
CREATE TABLE IF NOT EXISTS AspectRatios (
  AspectRatioID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  SeasonID INT UNSIGNED NULL,
  WorkspaceID INT UNSIGNED NULL,
  AccountID INT UNSIGNED NULL,
  JobID INT UNSIGNED NULL,
  ImageType INT NOT NULL,
  Sequence SMALLINT NOT NULL,
  Description VARCHAR(255) NULL,
  X INT NULL,
  Y INT NULL,
  Color INT UNSIGNED NULL,
  IsOn SMALLINT NULL,
  UNIQUE KEY AspectRatios_JobPlace (JobID, ImageType, Sequence),
  KEY AspectRatios_Scope (SeasonID, WorkspaceID, AccountID, ImageType)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
