-- Jobs: one row per job; the key finds a job from outside the database (paths, exports).
CREATE TABLE IF NOT EXISTS Jobs (
  JobID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobKey VARCHAR(64) NOT NULL,
  Name VARCHAR(255) NOT NULL DEFAULT '',
  UNIQUE KEY JobKey (JobKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
