-- The offer with its packages, products and prices; pre-order sets, pre-orders and their items;
-- orders with their items, components, images, texts, costs and identification; retouches; and
-- the functions the order statements call for keys, offers, prices and options.

CREATE TABLE IF NOT EXISTS Currencies (
  Code VARCHAR(16) NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A job's own package list is an offer row with the job's id (at most one per job); the offers
-- that jobs share have none. DiscountRate is the offer's discount in percent.
ALTER TABLE Offers
  MODIFY Code VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS OfferKey VARCHAR(64) NULL AFTER OfferID,
  ADD COLUMN IF NOT EXISTS Currency VARCHAR(16) NULL,
  ADD COLUMN IF NOT EXISTS DiscountRate DOUBLE NULL,
  ADD UNIQUE KEY IF NOT EXISTS Offers_Key (OfferKey),
  ADD UNIQUE KEY IF NOT EXISTS Offers_Job (JobID);

CREATE TABLE IF NOT EXISTS Products (
  ProductID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ProductKey VARCHAR(64) NULL,
  Code VARCHAR(64) NULL,
  Description VARCHAR(255) NULL,
  Type INT NULL,
  UserType SMALLINT UNSIGNED NULL,
  SubType VARCHAR(255) NULL,
  VersionCode VARCHAR(255) NULL,
  Target INT NULL,
  TemplateKey VARCHAR(255) NULL,
  Specialize TEXT NULL,
  ToPrinterID INT UNSIGNED NULL,
  ToPrinterFamilyID INT UNSIGNED NULL,
  UNIQUE KEY Products_Key (ProductKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Packages of a shared offer carry no Sequence; a job's own list numbers its entries from 0.
CREATE TABLE IF NOT EXISTS Packages (
  PackageID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  OfferID INT UNSIGNED NOT NULL,
  PackageKey VARCHAR(64) NULL,
  Sequence INT NULL,
  OldType SMALLINT NULL,
  Code VARCHAR(64) NULL,
  Name VARCHAR(255) NULL,
  UNIQUE KEY Packages_Key (PackageKey),
  UNIQUE KEY Packages_Sequence (OfferID, Sequence),
  KEY Packages_Code (OfferID, Code),
  CONSTRAINT Packages_Offer FOREIGN KEY (OfferID) REFERENCES Offers (OfferID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackageProducts (
  PackageID INT UNSIGNED NOT NULL,
  Sequence INT NOT NULL,
  ProductID INT UNSIGNED NULL,
  Target SMALLINT UNSIGNED NULL,
  Copies SMALLINT UNSIGNED NULL,
  DigitalDPI SMALLINT UNSIGNED NULL,
  PRIMARY KEY (PackageID, Sequence),
  KEY PackageProducts_Product (ProductID),
  CONSTRAINT PackageProducts_Package FOREIGN KEY (PackageID) REFERENCES Packages (PackageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PackagePrices (
  PackageID INT UNSIGNED NOT NULL,
  Quantity INT NOT NULL,
  Price DECIMAL(19,4) NULL,
  PRIMARY KEY (PackageID, Quantity),
  CONSTRAINT PackagePrices_Package FOREIGN KEY (PackageID) REFERENCES Packages (PackageID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS PreOrderSets (
  PreOrderSetID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NOT NULL,
  Name VARCHAR(255) NULL,
  KEY PreOrderSets_Job (JobID),
  CONSTRAINT PreOrderSets_Job FOREIGN KEY (JobID) REFERENCES Jobs (JobID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE PreOrders
  ADD COLUMN IF NOT EXISTS PreOrderSetID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS CustomerID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS HasPaid SMALLINT NULL,
  ADD COLUMN IF NOT EXISTS Comment TEXT NULL,
  ADD COLUMN IF NOT EXISTS Processed SMALLINT NOT NULL DEFAULT 0,
  ADD KEY IF NOT EXISTS PreOrders_Set (PreOrderSetID),
  ADD KEY IF NOT EXISTS PreOrders_Customer (CustomerID);

CREATE TABLE IF NOT EXISTS PreOrderItems (
  PreOrderItemID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  PreOrderID INT UNSIGNED NOT NULL,
  Sequence INT NOT NULL,
  PackageCode VARCHAR(64) NULL,
  Options TEXT NULL,
  Copies INT NULL,
  UNIQUE KEY PreOrderItems_Sequence (PreOrderID, Sequence),
  CONSTRAINT PreOrderItems_PreOrder FOREIGN KEY (PreOrderID) REFERENCES PreOrders (PreOrderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Rows of other topics that the order statements only read by id and key.
CREATE TABLE IF NOT EXISTS Tickets (
  TicketID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NULL,
  TicketKey VARCHAR(64) NULL,
  UNIQUE KEY Tickets_Key (TicketKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS Backgrounds (
  BackgroundID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  JobID INT UNSIGNED NULL,
  BackgroundKey VARCHAR(64) NULL,
  UNIQUE KEY Backgrounds_Key (BackgroundKey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE Orders
  ADD COLUMN IF NOT EXISTS OrderCreated DATETIME NULL,
  ADD COLUMN IF NOT EXISTS OrderDate DATE NULL,
  ADD COLUMN IF NOT EXISTS Source INT NULL,
  ADD COLUMN IF NOT EXISTS ProductsCost DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS OptionsCost DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS Discount DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS Deductions DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS PostageCost DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS Tax DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS CcSurcharge DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS Surcharge DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS TaxIncluded DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS Currency VARCHAR(16) NULL,
  ADD COLUMN IF NOT EXISTS Language VARCHAR(16) NULL,
  ADD COLUMN IF NOT EXISTS Lastname VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS Firstname VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS Address VARCHAR(1024) NULL,
  ADD COLUMN IF NOT EXISTS City VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS State VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS Postal VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS Country VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS CountryCode VARCHAR(16) NULL,
  ADD COLUMN IF NOT EXISTS Email VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS DeliveryOptionCode VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS CouponCode VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS Notes TEXT NULL,
  ADD COLUMN IF NOT EXISTS Paid SMALLINT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS PmtMethod VARCHAR(64) NULL,
  ADD COLUMN IF NOT EXISTS PmtReference VARCHAR(255) NULL,
  ADD COLUMN IF NOT EXISTS PmtCcType VARCHAR(64) NULL,
  -- Only ever the last four digits of a card number.
  ADD COLUMN IF NOT EXISTS PmtCcNumber VARCHAR(8) NULL,
  ADD COLUMN IF NOT EXISTS PmtCurrency VARCHAR(16) NULL,
  ADD COLUMN IF NOT EXISTS PmtFailureReason VARCHAR(1024) NULL,
  ADD COLUMN IF NOT EXISTS PmtAmount DOUBLE NULL,
  ADD COLUMN IF NOT EXISTS Existence SMALLINT UNSIGNED NULL,
  -- A whole card number is refused: at most its last four digits, bare or after "****".
  ADD CONSTRAINT IF NOT EXISTS Orders_PmtCcNumber
    CHECK (PmtCcNumber IS NULL OR PmtCcNumber REGEXP '^([0-9]{0,4}|[*]{4}[0-9]{1,4})$');

ALTER TABLE OrderItems
  ADD COLUMN IF NOT EXISTS OrderItemKey VARCHAR(64) NULL AFTER OrderID,
  ADD COLUMN IF NOT EXISTS PreOrderID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS SubjectID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS TicketID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS JobID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS PackageID INT UNSIGNED NULL,
  ADD COLUMN IF NOT EXISTS PackageQualifier TEXT NULL,
  ADD COLUMN IF NOT EXISTS PackageOptions TEXT NULL,
  ADD COLUMN IF NOT EXISTS Copies INT NULL,
  ADD COLUMN IF NOT EXISTS Cost DOUBLE NULL,
  ADD UNIQUE KEY IF NOT EXISTS OrderItems_Key (OrderItemKey),
  ADD KEY IF NOT EXISTS OrderItems_Subject (SubjectID),
  ADD KEY IF NOT EXISTS OrderItems_PreOrder (PreOrderID),
  ADD KEY IF NOT EXISTS OrderItems_Package (PackageID);

CREATE TABLE IF NOT EXISTS OrderComponents (
  OrderComponentID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  OrderItemID INT UNSIGNED NOT NULL,
  ProductID INT UNSIGNED NULL,
  ProductOptions TEXT NULL,
  TemplateCode VARCHAR(255) NULL,
  Copies INT NULL,
  DigitalDPI INT NULL,
  Status SMALLINT NOT NULL DEFAULT 1,
  KEY OrderComponents_Item (OrderItemID),
  CONSTRAINT OrderComponents_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderComponentImages (
  OrderComponentID INT UNSIGNED NOT NULL,
  Sequence INT NULL,
  ImageID INT UNSIGNED NULL,
  BackgroundID INT UNSIGNED NULL,
  KEY OrderComponentImages_Component (OrderComponentID, Sequence),
  CONSTRAINT OrderComponentImages_Component FOREIGN KEY (OrderComponentID) REFERENCES OrderComponents (OrderComponentID)
    ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderItemText (
  OrderItemID INT UNSIGNED NOT NULL,
  Name VARCHAR(255) NOT NULL,
  Value TEXT NULL,
  PRIMARY KEY (OrderItemID, Name),
  CONSTRAINT OrderItemText_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderCosts (
  OrderID INT UNSIGNED NOT NULL,
  Code VARCHAR(64) NULL,
  Amount DOUBLE NULL,
  KEY OrderCosts_Order (OrderID),
  CONSTRAINT OrderCosts_Order FOREIGN KEY (OrderID) REFERENCES Orders (OrderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderSurcharges (
  OrderID INT UNSIGNED NOT NULL,
  Code VARCHAR(64) NULL,
  Amount DOUBLE NULL,
  KEY OrderSurcharges_Order (OrderID),
  CONSTRAINT OrderSurcharges_Order FOREIGN KEY (OrderID) REFERENCES Orders (OrderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderTaxes (
  OrderID INT UNSIGNED NOT NULL,
  Type VARCHAR(64) NULL,
  TaxRate DOUBLE NULL,
  ExTaxAmount DOUBLE NULL,
  TaxAmount DOUBLE NULL,
  KEY OrderTaxes_Order (OrderID),
  CONSTRAINT OrderTaxes_Order FOREIGN KEY (OrderID) REFERENCES Orders (OrderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderNoteReads (
  OrderID INT UNSIGNED NOT NULL PRIMARY KEY,
  CONSTRAINT OrderNoteReads_Order FOREIGN KEY (OrderID) REFERENCES Orders (OrderID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderItemIdentifyStatus (
  OrderItemID INT UNSIGNED NOT NULL PRIMARY KEY,
  Status INT NOT NULL DEFAULT 0,
  CONSTRAINT OrderItemIdentifyStatus_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderItemIdentifyContacts (
  OrderItemID INT UNSIGNED NOT NULL PRIMARY KEY,
  Name VARCHAR(255) NULL,
  Phone VARCHAR(64) NULL,
  Email VARCHAR(255) NULL,
  Notes TEXT NULL,
  CONSTRAINT OrderItemIdentifyContacts_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderItemIdentifySubjects (
  OrderItemID INT UNSIGNED NOT NULL PRIMARY KEY,
  Lastname VARCHAR(255) NULL,
  Firstname VARCHAR(255) NULL,
  ID VARCHAR(255) NULL,
  Folder VARCHAR(255) NULL,
  Extra TEXT NULL,
  CONSTRAINT OrderItemIdentifySubjects_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderItemIdentifyFamilies (
  OrderItemID INT UNSIGNED NOT NULL PRIMARY KEY,
  Name VARCHAR(255) NULL,
  Members TEXT NULL,
  ID VARCHAR(255) NULL,
  Folder VARCHAR(255) NULL,
  Extra TEXT NULL,
  CONSTRAINT OrderItemIdentifyFamilies_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS OrderItemIdentifyFolders (
  OrderItemID INT UNSIGNED NOT NULL PRIMARY KEY,
  Name VARCHAR(255) NULL,
  ID VARCHAR(255) NULL,
  Folder VARCHAR(255) NULL,
  Extra TEXT NULL,
  CONSTRAINT OrderItemIdentifyFolders_Item FOREIGN KEY (OrderItemID) REFERENCES OrderItems (OrderItemID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS IdentifiedLookups (
  JobID INT UNSIGNED NOT NULL,
  IdentifyKey VARCHAR(64) NOT NULL,
  SubjectID INT UNSIGNED NULL,
  FamilyID INT UNSIGNED NULL,
  FolderID INT UNSIGNED NULL,
  PRIMARY KEY (JobID, IdentifyKey),
  CONSTRAINT IdentifiedLookups_Job FOREIGN KEY (JobID) REFERENCES Jobs (JobID) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One retouch per order, product and object (subject, family or folder): the stored key makes
-- inserting an order's retouches twice add nothing (NULL columns would not collide in a plain
-- unique key).
CREATE TABLE IF NOT EXISTS Retouches (
  RetouchID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  OrderID INT UNSIGNED NULL,
  RetouchDate DATETIME NULL,
  ProductID INT UNSIGNED NULL,
  SubjectID INT UNSIGNED NULL,
  FamilyID INT UNSIGNED NULL,
  FolderID INT UNSIGNED NULL,
  ImageID INT UNSIGNED NULL,
  Status SMALLINT NOT NULL DEFAULT 0,
  LockedAt DATETIME NULL,
  LockedBy VARCHAR(255) NULL,
  LockCode CHAR(8) NULL,
  CompletedAt DATETIME NULL,
  CompletedBy VARCHAR(255) NULL,
  IsPending SMALLINT NOT NULL DEFAULT 0,
  RetouchObject VARCHAR(80) AS (CONCAT_WS(':', IFNULL(OrderID, ''), IFNULL(ProductID, ''), IFNULL(SubjectID, ''),
    IFNULL(FamilyID, ''), IFNULL(FolderID, ''))) PERSISTENT,
  UNIQUE KEY Retouches_Object (RetouchObject),
  KEY Retouches_Order (OrderID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The job's offer; NULL when it has none. Parameters carry a p_ prefix: a bare name that matches
-- a column (Code, OfferID, ...) would be read as the column inside the function's query.
CREATE OR REPLACE FUNCTION JobOfferID(p_job INT UNSIGNED) RETURNS INT UNSIGNED READS SQL DATA
RETURN (SELECT OfferID FROM Jobs WHERE JobID = p_job);

-- A job's prices come from its offer's package prices: the price list is the job's offer.
CREATE OR REPLACE FUNCTION JobPricelistID(p_job INT UNSIGNED) RETURNS INT UNSIGNED READS SQL DATA
RETURN (SELECT OfferID FROM Jobs WHERE JobID = p_job);

-- The price of copies of the package: its single-copy price times the copies; NULL without a price.
-- A package of another offer than the list has no price in it.
CREATE OR REPLACE FUNCTION PackageSellPrice(p_package INT UNSIGNED, p_pricelist INT UNSIGNED, p_copies INT)
RETURNS DECIMAL(19,4) READS SQL DATA
RETURN (SELECT pp.Price * p_copies FROM PackagePrices pp INNER JOIN Packages p USING (PackageID)
        WHERE pp.PackageID = p_package AND pp.Quantity = 1 AND (p_pricelist IS NULL OR p.OfferID = p_pricelist));

-- Sequence NULLs (a shared offer's packages) come first, then the lowest id wins among equal codes.
CREATE OR REPLACE FUNCTION PackageIDForCode(p_offer INT UNSIGNED, p_code VARCHAR(64) CHARSET utf8mb4)
RETURNS INT UNSIGNED READS SQL DATA
RETURN (SELECT PackageID FROM Packages WHERE OfferID = p_offer AND Code = p_code ORDER BY Sequence, PackageID LIMIT 1);

CREATE OR REPLACE FUNCTION OfferDiscountAmount(p_offer INT UNSIGNED, p_amount DOUBLE) RETURNS DOUBLE READS SQL DATA
RETURN p_amount * IFNULL((SELECT DiscountRate FROM Offers WHERE OfferID = p_offer), 0) / 100;

CREATE OR REPLACE FUNCTION OfferDiscountedPrice(p_offer INT UNSIGNED, p_amount DOUBLE) RETURNS DOUBLE READS SQL DATA
RETURN p_amount - OfferDiscountAmount(p_offer, p_amount);

-- The price of an object's pre-order in a set (NULL: the default set): its items' package prices.
CREATE OR REPLACE FUNCTION SubjectPreOrderSetPrice(p_subject INT UNSIGNED, p_preOrderSet INT UNSIGNED)
RETURNS DOUBLE READS SQL DATA
RETURN (SELECT SUM(IFNULL(PackageSellPrice(PackageIDForCode(JobOfferID(s.JobID), i.PackageCode),
                                           JobPricelistID(s.JobID), i.Copies), 0))
        FROM PreOrders p INNER JOIN PreOrderItems i USING (PreOrderID) INNER JOIN Subjects s ON s.SubjectID = p.SubjectID
        WHERE p.SubjectID = p_subject AND p.PreOrderSetID <=> p_preOrderSet);

CREATE OR REPLACE FUNCTION FamilyPreOrderSetPrice(p_family INT UNSIGNED, p_preOrderSet INT UNSIGNED)
RETURNS DOUBLE READS SQL DATA
RETURN (SELECT SUM(IFNULL(PackageSellPrice(PackageIDForCode(JobOfferID(f.JobID), i.PackageCode),
                                           JobPricelistID(f.JobID), i.Copies), 0))
        FROM PreOrders p INNER JOIN PreOrderItems i USING (PreOrderID) INNER JOIN Families f ON f.FamilyID = p.FamilyID
        WHERE p.FamilyID = p_family AND p.PreOrderSetID <=> p_preOrderSet);

CREATE OR REPLACE FUNCTION FolderPreOrderSetPrice(p_folder INT UNSIGNED, p_preOrderSet INT UNSIGNED)
RETURNS DOUBLE READS SQL DATA
RETURN (SELECT SUM(IFNULL(PackageSellPrice(PackageIDForCode(JobOfferID(f.JobID), i.PackageCode),
                                           JobPricelistID(f.JobID), i.Copies), 0))
        FROM PreOrders p INNER JOIN PreOrderItems i USING (PreOrderID) INNER JOIN Folders f ON f.FolderID = p.FolderID
        WHERE p.FolderID = p_folder AND p.PreOrderSetID <=> p_preOrderSet);

-- The group of a product type (1 portrait, 2 composite, 3 group) in an options text, without its
-- tags; NULL when the text has none.
CREATE OR REPLACE FUNCTION ExtractProductOption(p_options TEXT CHARSET utf8mb4, p_productType INT)
RETURNS TEXT CHARSET utf8mb4 DETERMINISTIC NO SQL
RETURN IF(ELT(p_productType, 'portrait', 'composite', 'group') IS NULL
          OR LOCATE(CONCAT('<', ELT(p_productType, 'portrait', 'composite', 'group'), '>'), p_options) = 0
          OR LOCATE(CONCAT('</', ELT(p_productType, 'portrait', 'composite', 'group'), '>'), p_options) = 0,
          NULL,
          SUBSTRING_INDEX(SUBSTRING_INDEX(p_options, CONCAT('<', ELT(p_productType, 'portrait', 'composite', 'group'), '>'), -1),
                          CONCAT('</', ELT(p_productType, 'portrait', 'composite', 'group'), '>'), 1));
