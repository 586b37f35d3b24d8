-- Subjects: their global id, identifier and creation stamp, their labels, their folder
-- memberships and relationships, and the order items ordered for a subject. Rows that refer to a
-- subject go with its Subjects row; the program deletes a subject's order items itself, in the
-- transaction that deletes the subject.
ALTER TABLE Subjects
  ADD COLUMN IF NOT EXISTS SubjectGID VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS SubjectIdentifier VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS CreatedAt DATETIME NULL,
  ADD COLUMN IF NOT EXISTS CreatedBy VARCHAR(255) NULL,
  ADD KEY IF NOT EXISTS Subjects_GID (JobID, SubjectGID);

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
-- who retouched an image and when, and one image per owner and pose.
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
