-- An image's tone curve, as the LUT entry's archive record: its thumbnail carries the curve, so
-- the output made from the original must find it too. NULL is no curve.
ALTER TABLE Images ADD COLUMN IF NOT EXISTS LutBlob MEDIUMBLOB NULL;
