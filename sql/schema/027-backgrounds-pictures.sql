-- A background keeps its reduced picture, its name and where it came from; its key is unique
-- within its job (the same picture may be a background of several jobs).
ALTER TABLE Backgrounds
  ADD COLUMN IF NOT EXISTS Image LONGBLOB NULL,
  ADD COLUMN IF NOT EXISTS Code VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS Source VARCHAR(1024) NULL;
ALTER TABLE Backgrounds DROP INDEX IF EXISTS Backgrounds_Key;
ALTER TABLE Backgrounds ADD UNIQUE INDEX IF NOT EXISTS Backgrounds_JobKey (JobID, BackgroundKey);
