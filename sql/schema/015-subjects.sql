-- Subjects: their global id, identifier and creation stamp, their labels, their folder
-- memberships and relationships, and the order items ordered for a subject. Rows that refer to a
-- subject go with its Subjects row (its pre-orders too, as a folder's and a family's do); the
-- program deletes a subject's order items, matches and poses itself, in the transaction that
-- deletes the subject.
ALTER TABLE Subjects
  ADD COLUMN IF NOT EXISTS SubjectGID VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS SubjectIdentifier VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS CreatedAt DATETIME NULL,
  ADD COLUMN IF NOT EXISTS CreatedBy VARCHAR(255) NULL,
  ADD KEY IF NOT EXISTS Subjects_GID (JobID, SubjectGID);

ALTER TABLE PreOrders DROP FOREIGN KEY IF EXISTS PreOrders_Subject;
ALTER TABLE PreOrders
  ADD CONSTRAINT PreOrders_Subject FOREIGN KEY IF NOT EXISTS (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE;

CREATE TABLE IF NOT EXISTS SubjectLabels (
  SubjectID INT UNSIGNED NOT NULL,
  Label VARCHAR(255) NOT NULL,
  KEY SubjectLabels_Subject (SubjectID),
  KEY SubjectLabels_Label (Label),
  CONSTRAINT SubjectLabels_Subject FOREIGN KEY (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Type 0 and above: a folder membership; -1: a relationship with its text. One row per subject,
-- folder and type, so a repeated membership is ignored and a repeated relationship replaced.
CREATE TABLE IF NOT EXISTS SubjectFolders (
  SubjectID INT UNSIGNED NOT NULL,
  FolderID INT UNSIGNED NOT NULL,
  Type SMALLINT NOT NULL DEFAULT 0,
  Relationship VARCHAR(255) NULL,
  PRIMARY KEY (SubjectID, FolderID, Type),
  KEY SubjectFolders_Folder (FolderID),
  CONSTRAINT SubjectFolders_Subject FOREIGN KEY (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE,
  CONSTRAINT SubjectFolders_Folder FOREIGN KEY (FolderID) REFERENCES Folders (FolderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE OrderItems
  ADD COLUMN IF NOT EXISTS SubjectID INT UNSIGNED NULL,
  ADD KEY IF NOT EXISTS OrderItems_Subject (SubjectID),
  ADD CONSTRAINT OrderItems_Subject FOREIGN KEY IF NOT EXISTS (SubjectID) REFERENCES Subjects (SubjectID);

-- Image settings: a view set's key and one set per job and code (a repeated insert updates it),
-- who retouched an image and when, and one image per owner and pose. Older databases may hold
-- repeats of a set or a pose: the newest set takes the views of its older copies (its own view of
-- an image wins) and the older copies go; of an owner's repeated pose the image added last keeps it.
UPDATE IGNORE ImageViews AS v
  JOIN ImageViewSets AS o ON o.ImageViewID = v.ImageViewID
  JOIN (SELECT JobID, Code, MAX(ImageViewID) AS Newest FROM ImageViewSets GROUP BY JobID, Code HAVING COUNT(*) > 1) AS k
    ON k.JobID = o.JobID AND k.Code = o.Code AND o.ImageViewID < k.Newest
  SET v.ImageViewID = k.Newest;
DELETE o FROM ImageViewSets AS o
  JOIN ImageViewSets AS n ON n.JobID = o.JobID AND n.Code = o.Code AND n.ImageViewID > o.ImageViewID;

DELETE o FROM ImagePoses AS o
  JOIN ImagePoses AS n ON n.SubjectID = o.SubjectID AND n.Pose = o.Pose AND n.ImageID > o.ImageID;
DELETE o FROM ImagePoses AS o
  JOIN ImagePoses AS n ON n.FamilyID = o.FamilyID AND n.Pose = o.Pose AND n.ImageID > o.ImageID;
DELETE o FROM ImagePoses AS o
  JOIN ImagePoses AS n ON n.FolderID = o.FolderID AND n.Pose = o.Pose AND n.ImageID > o.ImageID;

ALTER TABLE ImageViewSets
  ADD COLUMN IF NOT EXISTS ImageViewKey VARCHAR(64) NULL,
  ADD UNIQUE KEY IF NOT EXISTS ImageViewSets_Code (JobID, Code);

ALTER TABLE ImageRetouches
  ADD COLUMN IF NOT EXISTS RetouchedAt DATETIME NULL,
  ADD COLUMN IF NOT EXISTS RetouchedBy VARCHAR(255) NULL;

ALTER TABLE ImagePoses
  ADD UNIQUE KEY IF NOT EXISTS ImagePoses_SubjectPose (SubjectID, Pose),
  ADD UNIQUE KEY IF NOT EXISTS ImagePoses_FamilyPose (FamilyID, Pose),
  ADD UNIQUE KEY IF NOT EXISTS ImagePoses_FolderPose (FolderID, Pose);
