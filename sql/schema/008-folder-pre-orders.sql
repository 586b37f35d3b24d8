-- A deleted folder's pre-orders go with it, as the job file drops the pre-orders of objects it no
-- longer holds.
ALTER TABLE PreOrders DROP FOREIGN KEY IF EXISTS PreOrders_Folder;
ALTER TABLE PreOrders
  ADD CONSTRAINT PreOrders_Folder FOREIGN KEY IF NOT EXISTS (FolderID) REFERENCES Folders (FolderID) ON DELETE CASCADE;
