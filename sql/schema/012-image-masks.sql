-- The job's mask library: each picture once per job under the key of its pixels, with a reduced
-- one-channel copy and the name it was given. The key is compared byte for byte, as its letters'
-- case is part of it.
ALTER TABLE Masks
  ADD COLUMN IF NOT EXISTS MaskKey VARCHAR(22) CHARACTER SET ascii COLLATE ascii_bin NULL AFTER JobID,
  ADD COLUMN IF NOT EXISTS Image LONGBLOB NULL,
  ADD COLUMN IF NOT EXISTS Code VARCHAR(255) NULL,
  ADD UNIQUE KEY IF NOT EXISTS Masks_JobKey (JobID, MaskKey),
  ADD KEY IF NOT EXISTS Masks_Code (JobID, Code);

-- A pose names the image of its owner (a subject, family or folder) that shows it, so the job's
-- pose lists are the distinct poses over each kind of owner.
ALTER TABLE ImagePoses
  ADD COLUMN IF NOT EXISTS SubjectID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS FamilyID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS FolderID INT UNSIGNED NULL,
  ADD KEY IF NOT EXISTS ImagePoses_Subject (SubjectID),
  ADD KEY IF NOT EXISTS ImagePoses_Family (FamilyID),
  ADD KEY IF NOT EXISTS ImagePoses_Folder (FolderID);

-- A picture that changes in place marks its image, so the other workstations' change poll finds
-- it whichever operation wrote the new bytes.
CREATE OR REPLACE TRIGGER ImageBitmaps_Replaced AFTER UPDATE ON ImageBitmaps FOR EACH ROW
  UPDATE Images SET ReplacedAt=now() WHERE ImageID=NEW.ImageID
    AND NOT (OLD.Thumbnail <=> NEW.Thumbnail AND OLD.Original <=> NEW.Original);
