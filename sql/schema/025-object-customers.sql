-- One customer per job for each subject, family and folder that a pre-order is written for: the
-- user names "Subject#...", "Family#...", "Folder#..." (and the empty one of other objects) are
-- unique within a job, so two workstations that ask at once share one row. Other user names, as
-- downloaded orders bring them, may repeat.
ALTER TABLE Customers
  ADD COLUMN IF NOT EXISTS ObjectUsername VARCHAR(255) AS (IF(Username = '' OR Username LIKE 'Subject#%'
    OR Username LIKE 'Family#%' OR Username LIKE 'Folder#%', Username, NULL)) PERSISTENT;

-- Rows made twice by that race before the key keep the first one's user name; the later ones
-- get theirs with a "~" in front, which no object's user name has.
UPDATE Customers c INNER JOIN Customers d ON d.JobID = c.JobID AND d.ObjectUsername = c.ObjectUsername
  AND d.CustomerID < c.CustomerID
SET c.Username = CONCAT('~', c.Username);

ALTER TABLE Customers ADD UNIQUE KEY IF NOT EXISTS Customers_ObjectUsername (JobID, ObjectUsername);
