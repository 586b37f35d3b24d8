-- The job's colour space per image type and its embedded profiles, and the indexes the change
-- poll reads the other workstations' image changes through.
CREATE TABLE IF NOT EXISTS ColorProfiles (
  ColorProfileID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NOT NULL,
  ColorProfileKey VARCHAR(32) NOT NULL,
  Image LONGBLOB NULL,
  UNIQUE KEY ColorProfiles_JobKey (JobID, ColorProfileKey),
  CONSTRAINT ColorProfiles_Job FOREIGN KEY (JobID) REFERENCES Jobs (JobID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS ImageDefaultColors (
  JobID INT UNSIGNED NOT NULL,
  ImageType SMALLINT NOT NULL,
  ColorSpace SMALLINT NULL,
  ColorProfileID INT UNSIGNED NULL,
  PRIMARY KEY (JobID, ImageType),
  CONSTRAINT ImageDefaultColors_Job FOREIGN KEY (JobID) REFERENCES Jobs (JobID) ON DELETE CASCADE,
  CONSTRAINT ImageDefaultColors_Profile FOREIGN KEY (ColorProfileID) REFERENCES ColorProfiles (ColorProfileID)
    ON DELETE SET NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE INDEX IF NOT EXISTS Images_JobReplaced ON Images (JobID, ReplacedAt);
CREATE INDEX IF NOT EXISTS ImageAlphas_JobCreated ON ImageAlphas (JobID, CreatedAt);
CREATE INDEX IF NOT EXISTS ImageKnockouts_JobUpdated ON ImageKnockouts (JobID, Updated);
