-- A deleted folder leaves no subject with it as home: earlier builds kept the deleted folder's id
-- in the subject's row (a family's goes with the folder through its key).
UPDATE Subjects AS s LEFT JOIN Folders AS f ON f.FolderID = s.FolderID
  SET s.FolderID = NULL
  WHERE s.FolderID IS NOT NULL AND f.FolderID IS NULL;
