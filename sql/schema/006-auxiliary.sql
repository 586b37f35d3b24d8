-- The shared auxiliary image store: a database named after this one with "_aux" appended, whose
-- tables carry the job database's ids (the file store's "Ext" columns) and, for the sizes, the job.
SET @orvanta_aux = CONCAT('`', REPLACE(CONCAT(DATABASE(), '_aux'), '`', '``'), '`');

SET @orvanta_step = CONCAT('CREATE DATABASE IF NOT EXISTS ', @orvanta_aux, ' CHARACTER SET utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

SET @orvanta_step = CONCAT('CREATE TABLE IF NOT EXISTS ', @orvanta_aux, '.ImageSizes (',
  'ImageSizeID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, JobID INT UNSIGNED NOT NULL, ',
  'Type SMALLINT NOT NULL, Size INT UNSIGNED NOT NULL, Quality INT UNSIGNED NOT NULL, ',
  'UNIQUE KEY ImageSizes_JobTypeSize (JobID, Type, Size)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

SET @orvanta_step = CONCAT('CREATE TABLE IF NOT EXISTS ', @orvanta_aux, '.Images (',
  'ImageID INT UNSIGNED NOT NULL, Filename VARCHAR(255) NOT NULL, Size INT UNSIGNED NOT NULL, ',
  'Quality INT UNSIGNED NOT NULL, Image LONGBLOB NOT NULL, PRIMARY KEY (ImageID, Size), KEY Images_Size (Size)) ',
  'ENGINE=InnoDB DEFAULT CHARSET=utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

SET @orvanta_step = CONCAT('CREATE TABLE IF NOT EXISTS ', @orvanta_aux, '.ImageAlphas (',
  'ImageID INT UNSIGNED NOT NULL, Filename VARCHAR(255) NOT NULL, Size INT UNSIGNED NOT NULL, ',
  'Quality INT UNSIGNED NOT NULL, Image LONGBLOB NOT NULL, PRIMARY KEY (ImageID, Size), KEY ImageAlphas_Size (Size)) ',
  'ENGINE=InnoDB DEFAULT CHARSET=utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

SET @orvanta_step = CONCAT('CREATE TABLE IF NOT EXISTS ', @orvanta_aux, '.Backgrounds (',
  'BackgroundID INT UNSIGNED NOT NULL PRIMARY KEY, Filename VARCHAR(255) NOT NULL, Image LONGBLOB NOT NULL) ',
  'ENGINE=InnoDB DEFAULT CHARSET=utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

SET @orvanta_step = CONCAT('CREATE TABLE IF NOT EXISTS ', @orvanta_aux, '.Masks (',
  'MaskID INT UNSIGNED NOT NULL PRIMARY KEY, Filename VARCHAR(255) NOT NULL, Image LONGBLOB NOT NULL) ',
  'ENGINE=InnoDB DEFAULT CHARSET=utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

SET @orvanta_step = CONCAT('CREATE TABLE IF NOT EXISTS ', @orvanta_aux, '.Graphics (',
  'GraphicID INT UNSIGNED NOT NULL PRIMARY KEY, Filename VARCHAR(255) NOT NULL, ',
  'Bitmap LONGBLOB NULL DEFAULT NULL, Vector LONGBLOB NULL DEFAULT NULL, Mask LONGBLOB NULL DEFAULT NULL) ',
  'ENGINE=InnoDB DEFAULT CHARSET=utf8mb4');
PREPARE orvanta_step FROM @orvanta_step;
EXECUTE orvanta_step;

DEALLOCATE PREPARE orvanta_step;
