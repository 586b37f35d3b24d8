-- The rows of a pack page go with its PackPages row: a deleted page leaves no members, owner,
-- sheet form, texts or delivery rows behind. Rows already left by deleted pages are removed first,
-- so the keys can be made; every statement runs again on its own result (README.md).
DELETE m FROM PageOwners AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageSubjects AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageFamilies AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageFolders AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageImages AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageComposites AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageGroups AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageSheets AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PackPageText AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM PrinterPages AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;
DELETE m FROM DigitalPages AS m LEFT JOIN PackPages AS p USING (PackPageID) WHERE p.PackPageID IS NULL;

ALTER TABLE PageOwners
  ADD CONSTRAINT PageOwners_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageSubjects
  ADD CONSTRAINT PackPageSubjects_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageFamilies
  ADD CONSTRAINT PackPageFamilies_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageFolders
  ADD CONSTRAINT PackPageFolders_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageImages
  ADD CONSTRAINT PackPageImages_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageComposites
  ADD CONSTRAINT PackPageComposites_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageGroups
  ADD CONSTRAINT PackPageGroups_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageSheets
  ADD CONSTRAINT PackPageSheets_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PackPageText
  ADD CONSTRAINT PackPageText_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE PrinterPages
  ADD CONSTRAINT PrinterPages_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
ALTER TABLE DigitalPages
  ADD CONSTRAINT DigitalPages_Page FOREIGN KEY IF NOT EXISTS (PackPageID) REFERENCES PackPages (PackPageID) ON DELETE CASCADE;
