-- What the job selection dialog offers: the default row of each lookup table, the offers of a
-- scope with their default and active flags, and the texts of the sub-sample sets.

ALTER TABLE Seasons ADD COLUMN IF NOT EXISTS IsDefault SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Workspaces ADD COLUMN IF NOT EXISTS IsDefault SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Accounts ADD COLUMN IF NOT EXISTS IsDefault SMALLINT NOT NULL DEFAULT 0;

ALTER TABLE Offers
  ADD COLUMN IF NOT EXISTS IsDefault SMALLINT NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS IsActive SMALLINT NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS SeasonID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS WorkspaceID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS AccountID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS JobID INT UNSIGNED NULL;

ALTER TABLE SubSamples ADD COLUMN IF NOT EXISTS Description VARCHAR(255) NULL AFTER Name;
-- Sets made before the column show their name until a description is given.
UPDATE SubSamples SET Description = Name WHERE Description IS NULL;
