-- Numbers two workstations must never share, also when they work on different servers of a
-- replicated cluster, whose servers hold row locks each for itself.

-- Image numbering writes its job's stamp here in the transaction that takes the numbers: two such
-- transactions on two servers conflict, and the retry reads the numbers the first one took. No
-- foreign key refers to it, so other work on the job never meets it.
CREATE TABLE IF NOT EXISTS ImageNumbering (
  JobID INT UNSIGNED NOT NULL PRIMARY KEY,
  Stamp BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB;

-- A digital-delivery place is unique. Places a cluster gave twice before are renumbered first, in
-- their order, so that the key can be made.
UPDATE DigitalDeliveryQueue q
  JOIN (SELECT RowKey, ROW_NUMBER() OVER (ORDER BY Sequence, RowKey) AS Place FROM DigitalDeliveryQueue
        WHERE Sequence IS NOT NULL) r
    ON r.RowKey = q.RowKey
  SET q.Sequence = r.Place
  WHERE (SELECT d.Twice FROM (SELECT COUNT(Sequence) - COUNT(DISTINCT Sequence) AS Twice FROM DigitalDeliveryQueue) d) > 0;
CREATE UNIQUE INDEX IF NOT EXISTS DigitalDeliveryQueue_Place ON DigitalDeliveryQueue (Sequence);
