-- The relations of families: tags, member subjects, folder memberships, and the order items that
-- were ordered for a family. Rows that refer to a family go with its Families row; the program
-- deletes a family's order items itself, in the transaction that deletes the family.
CREATE TABLE IF NOT EXISTS FamilyTags (
  FamilyID INT UNSIGNED NOT NULL,
  Tag VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin NOT NULL,
  PRIMARY KEY (FamilyID, Tag),
  CONSTRAINT FamilyTags_Family FOREIGN KEY (FamilyID) REFERENCES Families (FamilyID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per family and subject; a NULL subject is not a member.
CREATE TABLE IF NOT EXISTS FamilyMembers (
  FamilyID INT UNSIGNED NOT NULL,
  SubjectID INT UNSIGNED NULL,
  SortOrder VARCHAR(64) NULL,
  Responsibility TINYINT NULL,
  UNIQUE KEY FamilyMembers_Pair (FamilyID, SubjectID),
  KEY FamilyMembers_Subject (SubjectID),
  CONSTRAINT FamilyMembers_Family FOREIGN KEY (FamilyID) REFERENCES Families (FamilyID) ON DELETE CASCADE,
  CONSTRAINT FamilyMembers_Subject FOREIGN KEY (SubjectID) REFERENCES Subjects (SubjectID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Type 0 and above are folder memberships; negative types are kept for other relations.
CREATE TABLE IF NOT EXISTS FamilyFolders (
  FamilyID INT UNSIGNED NOT NULL,
  FolderID INT UNSIGNED NOT NULL,
  Type SMALLINT NOT NULL DEFAULT 0,
  PRIMARY KEY (FamilyID, FolderID, Type),
  KEY FamilyFolders_Folder (FolderID),
  CONSTRAINT FamilyFolders_Family FOREIGN KEY (FamilyID) REFERENCES Families (FamilyID) ON DELETE CASCADE,
  CONSTRAINT FamilyFolders_Folder FOREIGN KEY (FolderID) REFERENCES Folders (FolderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE OrderItems
  ADD COLUMN IF NOT EXISTS FamilyID INT UNSIGNED NULL,
  ADD KEY IF NOT EXISTS OrderItems_Family (FamilyID),
  ADD CONSTRAINT OrderItems_Family FOREIGN KEY IF NOT EXISTS (FamilyID) REFERENCES Families (FamilyID);

-- A deleted family's pre-orders go with it, as a deleted folder's do.
ALTER TABLE PreOrders DROP FOREIGN KEY IF EXISTS PreOrders_Family;
ALTER TABLE PreOrders
  ADD CONSTRAINT PreOrders_Family FOREIGN KEY IF NOT EXISTS (FamilyID) REFERENCES Families (FamilyID) ON DELETE CASCADE;
