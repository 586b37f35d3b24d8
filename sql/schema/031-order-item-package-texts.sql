-- The package code and name an order item came with: an online order may name a package that no
-- price list of the database holds, and its paperwork still shows what was ordered. NULL: none.
ALTER TABLE OrderItems
  ADD COLUMN IF NOT EXISTS PackageCode VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS PackageName VARCHAR(255) NULL;
