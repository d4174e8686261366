#!/usr/bin/env python3
"""Writes data/ifc2csv/, the conversion schema that comes with the program.

C2V-IfcClassList.txt lists the converted classes, each with the general class whose fields file
"C2V-<general class>.txt" gives its columns: one line "<FieldName> <type>" per attribute, in the
attribute order of the IFC entity. One field list serves IFC2X3, IFC4 and IFC4X3 files alike:

- attributes that only IFC4 has come last, so an IFC2X3 instance leaves their cells empty;
- where the two versions name the attribute at a position differently but mean the same kind of
  value (IfcRoof's ShapeType and PredefinedType, IfcClassificationReference's ItemReference and
  Identification, ...), the field takes the name the take-off looks columns up by, or the IFC4
  name, and the type that fits both.

Types: "text" strings, "enumeration" .ENUM., "numeric" measures and counts, "boolean" .T./.F./.U.,
"cvalue" typed values such as IFCLABEL('x'), "id" one reference, "idlist" a list of references to
one kind of instance, "cidlist" a list that can mix several classes, "latlon" compound angles.

Run from the repository's top folder: python3 scripts/gen_ifc2csv.py
"""
from pathlib import Path

from quantity_kinds import quantity_kinds

ROOT = ["GlobalId text", "OwnerHistory id", "Name text", "Description text"]
OBJECT = ROOT + ["ObjectType text"]
PRODUCT = OBJECT + ["ObjectPlacement id", "Representation id"]
SPATIAL = PRODUCT + ["LongName text", "CompositionType enumeration"]
ELEMENT = PRODUCT + ["Tag text"]
# Door and window styles derive from IfcTypeProduct directly: they have no ElementType.
STYLE = ROOT + [
    "ApplicableOccurrence text",
    "HasPropertySets cidlist",
    "RepresentationMaps idlist",
    "Tag text",
]
TYPE_PRODUCT = STYLE + ["ElementType text"]
QUANTITY = ["Name text", "Description text", "Unit id"]
# A reinforcing mesh's sizes and bars, the same in the element and its type.
MESH = [
    "MeshLength numeric",
    "MeshWidth numeric",
    "LongitudinalBarNominalDiameter numeric",
    "TransverseBarNominalDiameter numeric",
    "LongitudinalBarCrossSectionArea numeric",
    "TransverseBarCrossSectionArea numeric",
    "LongitudinalBarSpacing numeric",
    "TransverseBarSpacing numeric",
]

# A material layer and a material profile, alone or with offsets.
MATERIAL_LAYER = [
    "Material id",
    "LayerThickness numeric",
    "IsVentilated boolean",
    "Name text",
    "Description text",
    "Category text",
    "Priority numeric",
]
MATERIAL_PROFILE = [
    "Name text",
    "Description text",
    "Material id",
    "Profile id",
    "Priority numeric",
    "Category text",
]

# General class -> fields, in attribute order.
GENERAL_CLASSES = {
    "IfcProject": OBJECT + [
        "LongName text",
        "Phase text",
        "RepresentationContexts idlist",
        "UnitsInContext id",
    ],
    "IfcSite": SPATIAL + [
        "RefLatitude latlon",
        "RefLongitude latlon",
        "RefElevation numeric",
        "LandTitleNumber text",
        "SiteAddress id",
    ],
    "IfcBuilding": SPATIAL + [
        "ElevationOfRefHeight numeric",
        "ElevationOfTerrain numeric",
        "BuildingAddress id",
    ],
    "IfcBuildingStorey": SPATIAL + ["Elevation numeric"],
    # Position 10 is InteriorOrExteriorSpace in IFC2X3 and PredefinedType in IFC4, both
    # enumerations.
    "IfcSpace": SPATIAL + ["PredefinedType enumeration", "ElevationWithFlooring numeric"],
    "IfcSpaceType": TYPE_PRODUCT + ["PredefinedType enumeration", "LongName text"],
    "IfcZone": OBJECT + ["LongName text"],
    "IfcRelAggregates": ROOT + ["RelatingObject id", "RelatedObjects cidlist"],
    "IfcRelContainedInSpatialStructure": ROOT + ["RelatedElements cidlist", "RelatingStructure id"],
    "IfcRelDefinesByType": ROOT + ["RelatedObjects cidlist", "RelatingType id"],
    "IfcRelDefinesByProperties": ROOT + ["RelatedObjects cidlist", "RelatingPropertyDefinition id"],
    "IfcRelAssignsToGroup": ROOT + [
        "RelatedObjects cidlist",
        "RelatedObjectsType enumeration",
        "RelatingGroup id",
    ],
    "IfcRelAssociatesClassification": ROOT + ["RelatedObjects cidlist", "RelatingClassification id"],
    "IfcElementQuantity": ROOT + ["MethodOfMeasurement text", "Quantities cidlist"],
    # One quantity class per quantity kind, as the program's table of kinds lists them.
    **{cls: QUANTITY + [f"{value} numeric", "Formula text"] for _, cls, value, _ in quantity_kinds()},
    "IfcPropertySet": ROOT + ["HasProperties cidlist"],
    # Units: the project's unit assignment and the units a quantity or a conversion factor names.
    # IfcSIUnit's dimensions are derived and written "*": an empty cell.
    "IfcUnitAssignment": ["Units cidlist"],
    "IfcSIUnit": ["Dimensions text", "UnitType enumeration", "Prefix enumeration", "Name enumeration"],
    "IfcConversionBasedUnit": [
        "Dimensions id",
        "UnitType enumeration",
        "Name text",
        "ConversionFactor id",
    ],
    "IfcConversionBasedUnitWithOffset": [
        "Dimensions id",
        "UnitType enumeration",
        "Name text",
        "ConversionFactor id",
        "ConversionOffset numeric",
    ],
    "IfcMeasureWithUnit": ["ValueComponent cvalue", "UnitComponent id"],
    "IfcPropertySingleValue": ["Name text", "Description text", "NominalValue cvalue", "Unit id"],
    # IFC4 renamed ItemReference to Identification; the take-off looks the code up as ItemReference.
    "IfcClassificationReference": [
        "Location text",
        "ItemReference text",
        "Name text",
        "ReferencedSource id",
        "Description text",
        "Sort text",
    ],
    # Materials: what an element is made of, its layers, profiles and constituents, and the
    # materials' densities (IFC4 through property sets, IFC2X3 through its own class).
    "IfcRelAssociatesMaterial": ROOT + ["RelatedObjects cidlist", "RelatingMaterial id"],
    "IfcMaterial": ["Name text", "Description text", "Category text"],
    "IfcMaterialList": ["Materials idlist"],
    "IfcMaterialLayer": MATERIAL_LAYER,
    "IfcMaterialLayerWithOffsets": MATERIAL_LAYER + ["OffsetDirection enumeration", "OffsetValues latlon"],
    "IfcMaterialLayerSet": ["MaterialLayers idlist", "LayerSetName text", "Description text"],
    "IfcMaterialLayerSetUsage": [
        "ForLayerSet id",
        "LayerSetDirection enumeration",
        "DirectionSense enumeration",
        "OffsetFromReferenceLine numeric",
        "ReferenceExtent numeric",
    ],
    "IfcMaterialProfile": MATERIAL_PROFILE,
    "IfcMaterialProfileWithOffsets": MATERIAL_PROFILE + ["OffsetValues latlon"],
    "IfcMaterialProfileSet": ["Name text", "Description text", "MaterialProfiles idlist", "CompositeProfile id"],
    "IfcMaterialProfileSetUsage": ["ForProfileSet id", "CardinalPoint numeric", "ReferenceExtent numeric"],
    "IfcMaterialConstituent": ["Name text", "Description text", "Material id", "Fraction numeric", "Category text"],
    "IfcMaterialConstituentSet": ["Name text", "Description text", "MaterialConstituents idlist"],
    "IfcMaterialProperties": ["Name text", "Description text", "Properties cidlist", "Material id"],
    "IfcGeneralMaterialProperties": [
        "Material id",
        "MolecularWeight numeric",
        "Porosity numeric",
        "MassDensity numeric",
    ],
    # Building elements: GlobalId..Tag and the PredefinedType of IFC4 and later. IfcRoof, IfcStair
    # and IfcRamp carry the same enumeration as ShapeType in IFC2X3, IfcBuildingElementProxy its
    # CompositionType; both land in this column.
    "IfcBuildingElement": ELEMENT + ["PredefinedType enumeration"],
    # Elements without a PredefinedType in any version.
    "IfcElement": ELEMENT,
    "IfcDoor": ELEMENT + [
        "OverallHeight numeric",
        "OverallWidth numeric",
        "PredefinedType enumeration",
        "OperationType enumeration",
        "UserDefinedOperationType text",
    ],
    "IfcWindow": ELEMENT + [
        "OverallHeight numeric",
        "OverallWidth numeric",
        "PredefinedType enumeration",
        "PartitioningType enumeration",
        "UserDefinedPartitioningType text",
    ],
    # IFC2X3 spells the first one NumberOfRiser.
    "IfcStairFlight": ELEMENT + [
        "NumberOfRisers numeric",
        "NumberOfTreads numeric",
        "RiserHeight numeric",
        "TreadLength numeric",
        "PredefinedType enumeration",
    ],
    "IfcPile": ELEMENT + ["PredefinedType enumeration", "ConstructionType enumeration"],
    "IfcElementAssembly": ELEMENT + ["AssemblyPlace enumeration", "PredefinedType enumeration"],
    "IfcMechanicalFastener": ELEMENT + [
        "NominalDiameter numeric",
        "NominalLength numeric",
        "PredefinedType enumeration",
    ],
    # Reinforcement: SteelGrade, then each class's own attributes. The bar's position 13 is its
    # BarRole in IFC2X3 and its PredefinedType later, the same enumeration of roles.
    "IfcReinforcingBar": ELEMENT + [
        "SteelGrade text",
        "NominalDiameter numeric",
        "CrossSectionArea numeric",
        "BarLength numeric",
        "PredefinedType enumeration",
        "BarSurface enumeration",
    ],
    "IfcReinforcingMesh": ELEMENT + ["SteelGrade text"] + MESH + ["PredefinedType enumeration"],
    "IfcTendon": ELEMENT + [
        "SteelGrade text",
        "PredefinedType enumeration",
        "NominalDiameter numeric",
        "CrossSectionArea numeric",
        "TensionForce numeric",
        "PreStress numeric",
        "FrictionCoefficient numeric",
        "AnchorageSlip numeric",
        "MinCurvatureRadius numeric",
    ],
    "IfcTendonAnchor": ELEMENT + ["SteelGrade text", "PredefinedType enumeration"],
    "IfcTendonConduit": ELEMENT + ["SteelGrade text", "PredefinedType enumeration"],
    # IFC2X3's control elements carry an identifier, which IFC4 dropped.
    "IfcDistributionControlElement": ELEMENT + ["ControlElementId text"],
    "IfcElectricDistributionPoint": ELEMENT + [
        "DistributionPointFunction enumeration",
        "UserDefinedFunction text",
    ],
    # A proxy is a product, not an element: its kind comes before the Tag.
    "IfcProxy": PRODUCT + ["ProxyType enumeration", "Tag text"],
    # Position 9 is OperationType in IFC2X3 and PredefinedType later, the same enumeration; the
    # capacities are IFC2X3's alone.
    "IfcTransportElement": ELEMENT + [
        "PredefinedType enumeration",
        "CapacityByWeight numeric",
        "CapacityByNumber numeric",
    ],
    # Type objects: GlobalId..ElementType and PredefinedType.
    "IfcElementType": TYPE_PRODUCT + ["PredefinedType enumeration"],
    # Types without a PredefinedType in any version.
    "IfcFurnishingElementType": TYPE_PRODUCT,
    # IFC2X3's mechanical fastener type has none of its own attributes: its cells stay empty.
    "IfcMechanicalFastenerType": TYPE_PRODUCT + [
        "PredefinedType enumeration",
        "NominalDiameter numeric",
        "NominalLength numeric",
    ],
    # BendingParameters is a list of typed measures (lengths, angles): "latlon" keeps a list as its
    # text.
    "IfcReinforcingBarType": TYPE_PRODUCT + [
        "PredefinedType enumeration",
        "NominalDiameter numeric",
        "CrossSectionArea numeric",
        "BarLength numeric",
        "BarSurface enumeration",
        "BendingShapeCode text",
        "BendingParameters latlon",
    ],
    "IfcReinforcingMeshType": TYPE_PRODUCT + ["PredefinedType enumeration"] + MESH + [
        "BendingShapeCode text",
        "BendingParameters latlon",
    ],
    "IfcTendonType": TYPE_PRODUCT + [
        "PredefinedType enumeration",
        "NominalDiameter numeric",
        "CrossSectionArea numeric",
        "SheathDiameter numeric",
    ],
    "IfcFurnitureType": TYPE_PRODUCT + ["AssemblyPlace enumeration", "PredefinedType enumeration"],
    "IfcDoorStyle": STYLE + [
        "OperationType enumeration",
        "ConstructionType enumeration",
        "ParameterTakesPrecedence boolean",
        "Sizeable boolean",
    ],
    "IfcWindowStyle": STYLE + [
        "ConstructionType enumeration",
        "OperationType enumeration",
        "ParameterTakesPrecedence boolean",
        "Sizeable boolean",
    ],
    "IfcDoorType": TYPE_PRODUCT + [
        "PredefinedType enumeration",
        "OperationType enumeration",
        "ParameterTakesPrecedence boolean",
        "UserDefinedOperationType text",
    ],
    "IfcWindowType": TYPE_PRODUCT + [
        "PredefinedType enumeration",
        "PartitioningType enumeration",
        "ParameterTakesPrecedence boolean",
        "UserDefinedPartitioningType text",
    ],
}

# The material classes, in the order of the class list; the load's material handlers read them
# whole. Most are IFC4 and later; IfcGeneralMaterialProperties is IFC2X3 only.
MATERIAL_CLASSES = [
    "IfcRelAssociatesMaterial",
    "IfcMaterial",
    "IfcMaterialList",
    "IfcMaterialLayer",
    "IfcMaterialLayerWithOffsets",
    "IfcMaterialLayerSet",
    "IfcMaterialLayerSetUsage",
    "IfcMaterialProfile",
    "IfcMaterialProfileWithOffsets",
    "IfcMaterialProfileSet",
    "IfcMaterialProfileSetUsage",
    "IfcMaterialConstituent",
    "IfcMaterialConstituentSet",
    "IfcMaterialProperties",
    "IfcGeneralMaterialProperties",
]

# Class -> general class (None: the class's own fields file), in the order of the class list.
# Classes marked IFC4 only never occur in IFC2X3 files.
CLASSES = [
    ("IfcProject", None),
    ("IfcSite", None),
    ("IfcBuilding", None),
    ("IfcBuildingStorey", None),
    ("IfcSpace", None),
    ("IfcSpaceType", None),
    ("IfcZone", None),
    ("IfcRelAggregates", None),
    ("IfcRelContainedInSpatialStructure", None),
    ("IfcRelDefinesByType", None),
    ("IfcRelDefinesByProperties", None),
    ("IfcRelAssignsToGroup", None),
    ("IfcRelAssociatesClassification", None),
    ("IfcElementQuantity", None),
    ("IfcQuantityArea", None),
    ("IfcQuantityLength", None),
    ("IfcQuantityVolume", None),
    ("IfcQuantityWeight", None),
    ("IfcQuantityCount", None),
    ("IfcPropertySet", None),
    ("IfcPropertySingleValue", None),
    ("IfcClassificationReference", None),
    # Materials.
    *[(ifc_class, None) for ifc_class in MATERIAL_CLASSES],
    # Units
    ("IfcUnitAssignment", None),
    ("IfcSIUnit", None),
    ("IfcConversionBasedUnit", None),
    ("IfcConversionBasedUnitWithOffset", None),  # IFC4 and later
    ("IfcMeasureWithUnit", None),
    # Building elements and their types or styles.
    ("IfcWall", "IfcBuildingElement"),
    ("IfcWallStandardCase", "IfcBuildingElement"),
    ("IfcWallElementedCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcCurtainWall", "IfcBuildingElement"),
    ("IfcWallType", "IfcElementType"),
    ("IfcCurtainWallType", "IfcElementType"),
    ("IfcSlab", "IfcBuildingElement"),
    ("IfcSlabStandardCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcSlabElementedCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcSlabType", "IfcElementType"),
    ("IfcRoof", "IfcBuildingElement"),
    ("IfcRoofType", "IfcElementType"),  # IFC4 and later
    ("IfcBeam", "IfcBuildingElement"),
    ("IfcBeamStandardCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcBeamType", "IfcElementType"),
    ("IfcColumn", "IfcBuildingElement"),
    ("IfcColumnStandardCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcColumnType", "IfcElementType"),
    ("IfcMember", "IfcBuildingElement"),
    ("IfcMemberStandardCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcMemberType", "IfcElementType"),
    ("IfcPlate", "IfcBuildingElement"),
    ("IfcPlateStandardCase", "IfcBuildingElement"),  # IFC4 only
    ("IfcPlateType", "IfcElementType"),
    ("IfcDoor", None),
    ("IfcDoorStandardCase", "IfcDoor"),  # IFC4 only
    ("IfcDoorStyle", None),  # IFC2X3 and IFC4
    ("IfcDoorType", None),  # IFC4 and later
    ("IfcWindow", None),
    ("IfcWindowStandardCase", "IfcWindow"),  # IFC4 only
    ("IfcWindowStyle", None),  # IFC2X3 and IFC4
    ("IfcWindowType", None),  # IFC4 and later
    ("IfcStair", "IfcBuildingElement"),
    ("IfcStairType", "IfcElementType"),  # IFC4 and later
    ("IfcStairFlight", None),
    ("IfcStairFlightType", "IfcElementType"),
    ("IfcRamp", "IfcBuildingElement"),
    ("IfcRampType", "IfcElementType"),  # IFC4 and later
    ("IfcRampFlight", "IfcBuildingElement"),
    ("IfcRampFlightType", "IfcElementType"),
    ("IfcRailing", "IfcBuildingElement"),
    ("IfcRailingType", "IfcElementType"),
    ("IfcCovering", "IfcBuildingElement"),
    ("IfcCoveringType", "IfcElementType"),
    ("IfcFooting", "IfcBuildingElement"),
    ("IfcFootingType", "IfcElementType"),  # IFC4 and later
    ("IfcPile", None),
    ("IfcPileType", "IfcElementType"),  # IFC4 and later
    ("IfcBuildingElementProxy", "IfcBuildingElement"),
    ("IfcBuildingElementProxyType", "IfcElementType"),
    ("IfcFurnishingElement", "IfcElement"),
    ("IfcFurnishingElementType", None),
    ("IfcFurniture", "IfcBuildingElement"),  # IFC4 and later
    ("IfcFurnitureType", None),
    ("IfcBuildingElementPart", "IfcBuildingElement"),
    ("IfcBuildingElementPartType", "IfcElementType"),  # IFC4 and later
    ("IfcChimney", "IfcBuildingElement"),  # IFC4 and later
    ("IfcChimneyType", "IfcElementType"),  # IFC4 and later
    ("IfcShadingDevice", "IfcBuildingElement"),  # IFC4 and later
    ("IfcShadingDeviceType", "IfcElementType"),  # IFC4 and later
    # Infrastructure elements of roads, railways, bridges and marine works. IFC gives earthworks
    # no type class.
    ("IfcCourse", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcCourseType", "IfcElementType"),  # IFC4X3 only
    ("IfcPavement", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcPavementType", "IfcElementType"),  # IFC4X3 only
    ("IfcKerb", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcKerbType", "IfcElementType"),  # IFC4X3 only
    ("IfcEarthworksElement", "IfcElement"),  # IFC4X3 only
    ("IfcEarthworksFill", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcReinforcedSoil", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcRail", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcRailType", "IfcElementType"),  # IFC4X3 only
    ("IfcTrackElement", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcTrackElementType", "IfcElementType"),  # IFC4X3 only
    ("IfcBearing", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcBearingType", "IfcElementType"),  # IFC4X3 only
    ("IfcDeepFoundation", "IfcElement"),  # IFC4X3 only
    ("IfcDeepFoundationType", "IfcFurnishingElementType"),  # IFC4X3 only
    ("IfcCaissonFoundation", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcCaissonFoundationType", "IfcElementType"),  # IFC4X3 only
    ("IfcMooringDevice", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcMooringDeviceType", "IfcElementType"),  # IFC4X3 only
    ("IfcNavigationElement", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcNavigationElementType", "IfcElementType"),  # IFC4X3 only
    # Assemblies, accessories and fasteners. IFC2X3's accessory and fastener types have no
    # PredefinedType: their last cell stays empty.
    ("IfcElementAssembly", None),
    ("IfcElementAssemblyType", "IfcElementType"),  # IFC4 and later
    ("IfcDiscreteAccessory", "IfcBuildingElement"),
    ("IfcDiscreteAccessoryType", "IfcElementType"),
    ("IfcFastener", "IfcBuildingElement"),
    ("IfcFastenerType", "IfcElementType"),
    ("IfcMechanicalFastener", None),
    ("IfcMechanicalFastenerType", None),
    # Reinforcement.
    ("IfcReinforcingBar", None),
    ("IfcReinforcingBarType", None),  # IFC4 and later
    ("IfcReinforcingMesh", None),
    ("IfcReinforcingMeshType", None),  # IFC4 and later
    ("IfcTendon", None),
    ("IfcTendonType", None),  # IFC4 and later
    ("IfcTendonAnchor", None),
    ("IfcTendonAnchorType", "IfcElementType"),  # IFC4 and later
    # Civil and geographic elements; flow terminals, which IFC2X3 exporters type by the types of
    # the kind of terminal (IFC4 gives each kind a class of its own, not converted).
    ("IfcCivilElement", "IfcElement"),  # IFC4 and later
    ("IfcCivilElementType", "IfcFurnishingElementType"),  # IFC4 and later
    ("IfcGeographicElement", "IfcBuildingElement"),  # IFC4 and later
    ("IfcGeographicElementType", "IfcElementType"),  # IFC4 and later
    ("IfcFlowTerminal", "IfcElement"),
    ("IfcAirTerminalType", "IfcElementType"),
    ("IfcElectricApplianceType", "IfcElementType"),
    ("IfcElectricHeaterType", "IfcElementType"),  # IFC2X3 only
    ("IfcFireSuppressionTerminalType", "IfcElementType"),
    ("IfcGasTerminalType", "IfcElementType"),  # IFC2X3 only
    ("IfcLampType", "IfcElementType"),
    ("IfcLightFixtureType", "IfcElementType"),
    ("IfcOutletType", "IfcElementType"),
    ("IfcSanitaryTerminalType", "IfcElementType"),
    ("IfcStackTerminalType", "IfcElementType"),
    ("IfcWasteTerminalType", "IfcElementType"),
    # Every other concrete physical element of IFC2X3, IFC4 and IFC4X3 with its type, from the
    # schemas' attribute tables: the distribution elements (IFC2X3's kinds and the classes IFC4 gives
    # each kind), the built element of IFC4X3, proxies, transport, geotechnical and rail elements.
    # Openings, other feature elements and virtual elements take nothing off; abstract classes have
    # no instances.
    ("IfcActuator", "IfcBuildingElement"),  # IFC4 and later
    ("IfcActuatorType", "IfcElementType"),
    ("IfcAirTerminal", "IfcBuildingElement"),  # IFC4 and later
    ("IfcAirTerminalBox", "IfcBuildingElement"),  # IFC4 and later
    ("IfcAirTerminalBoxType", "IfcElementType"),
    ("IfcAirToAirHeatRecovery", "IfcBuildingElement"),  # IFC4 and later
    ("IfcAirToAirHeatRecoveryType", "IfcElementType"),
    ("IfcAlarm", "IfcBuildingElement"),  # IFC4 and later
    ("IfcAlarmType", "IfcElementType"),
    ("IfcAudioVisualAppliance", "IfcBuildingElement"),  # IFC4 and later
    ("IfcAudioVisualApplianceType", "IfcElementType"),  # IFC4 and later
    ("IfcBoiler", "IfcBuildingElement"),  # IFC4 and later
    ("IfcBoilerType", "IfcElementType"),
    ("IfcBorehole", "IfcElement"),  # IFC4X3 only
    ("IfcBuiltElement", "IfcElement"),  # IFC4X3 only
    ("IfcBuiltElementType", "IfcFurnishingElementType"),  # IFC4X3 only
    ("IfcBurner", "IfcBuildingElement"),  # IFC4 and later
    ("IfcBurnerType", "IfcElementType"),  # IFC4 and later
    ("IfcCableCarrierFitting", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCableCarrierFittingType", "IfcElementType"),
    ("IfcCableCarrierSegment", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCableCarrierSegmentType", "IfcElementType"),
    ("IfcCableFitting", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCableFittingType", "IfcElementType"),  # IFC4 and later
    ("IfcCableSegment", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCableSegmentType", "IfcElementType"),
    ("IfcChiller", "IfcBuildingElement"),  # IFC4 and later
    ("IfcChillerType", "IfcElementType"),
    ("IfcCoil", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCoilType", "IfcElementType"),
    ("IfcCommunicationsAppliance", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCommunicationsApplianceType", "IfcElementType"),  # IFC4 and later
    ("IfcCompressor", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCompressorType", "IfcElementType"),
    ("IfcCondenser", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCondenserType", "IfcElementType"),
    ("IfcController", "IfcBuildingElement"),  # IFC4 and later
    ("IfcControllerType", "IfcElementType"),
    ("IfcConveyorSegment", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcConveyorSegmentType", "IfcElementType"),  # IFC4X3 only
    ("IfcCooledBeam", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCooledBeamType", "IfcElementType"),
    ("IfcCoolingTower", "IfcBuildingElement"),  # IFC4 and later
    ("IfcCoolingTowerType", "IfcElementType"),
    ("IfcDamper", "IfcBuildingElement"),  # IFC4 and later
    ("IfcDamperType", "IfcElementType"),
    ("IfcDistributionBoard", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcDistributionBoardType", "IfcElementType"),  # IFC4X3 only
    ("IfcDistributionChamberElement", "IfcBuildingElement"),
    ("IfcDistributionChamberElementType", "IfcElementType"),
    ("IfcDistributionControlElement", None),
    ("IfcDistributionElement", "IfcElement"),
    ("IfcDistributionElementType", "IfcFurnishingElementType"),
    ("IfcDistributionFlowElement", "IfcElement"),
    ("IfcDuctFitting", "IfcBuildingElement"),  # IFC4 and later
    ("IfcDuctFittingType", "IfcElementType"),
    ("IfcDuctSegment", "IfcBuildingElement"),  # IFC4 and later
    ("IfcDuctSegmentType", "IfcElementType"),
    ("IfcDuctSilencer", "IfcBuildingElement"),  # IFC4 and later
    ("IfcDuctSilencerType", "IfcElementType"),
    ("IfcElectricAppliance", "IfcBuildingElement"),  # IFC4 and later
    ("IfcElectricDistributionBoard", "IfcBuildingElement"),  # IFC4 and later
    ("IfcElectricDistributionBoardType", "IfcElementType"),  # IFC4 and later
    ("IfcElectricDistributionPoint", None),  # IFC2X3 only
    ("IfcElectricFlowStorageDevice", "IfcBuildingElement"),  # IFC4 and later
    ("IfcElectricFlowStorageDeviceType", "IfcElementType"),
    ("IfcElectricFlowTreatmentDevice", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcElectricFlowTreatmentDeviceType", "IfcElementType"),  # IFC4X3 only
    ("IfcElectricGenerator", "IfcBuildingElement"),  # IFC4 and later
    ("IfcElectricGeneratorType", "IfcElementType"),
    ("IfcElectricMotor", "IfcBuildingElement"),  # IFC4 and later
    ("IfcElectricMotorType", "IfcElementType"),
    ("IfcElectricTimeControl", "IfcBuildingElement"),  # IFC4 and later
    ("IfcElectricTimeControlType", "IfcElementType"),
    ("IfcElectricalElement", "IfcElement"),  # IFC2X3 only
    ("IfcEnergyConversionDevice", "IfcElement"),
    ("IfcEngine", "IfcBuildingElement"),  # IFC4 and later
    ("IfcEngineType", "IfcElementType"),  # IFC4 and later
    ("IfcEquipmentElement", "IfcElement"),  # IFC2X3 only
    ("IfcEvaporativeCooler", "IfcBuildingElement"),  # IFC4 and later
    ("IfcEvaporativeCoolerType", "IfcElementType"),
    ("IfcEvaporator", "IfcBuildingElement"),  # IFC4 and later
    ("IfcEvaporatorType", "IfcElementType"),
    ("IfcFan", "IfcBuildingElement"),  # IFC4 and later
    ("IfcFanType", "IfcElementType"),
    ("IfcFilter", "IfcBuildingElement"),  # IFC4 and later
    ("IfcFilterType", "IfcElementType"),
    ("IfcFireSuppressionTerminal", "IfcBuildingElement"),  # IFC4 and later
    ("IfcFlowController", "IfcElement"),
    ("IfcFlowFitting", "IfcElement"),
    ("IfcFlowInstrument", "IfcBuildingElement"),  # IFC4 and later
    ("IfcFlowInstrumentType", "IfcElementType"),
    ("IfcFlowMeter", "IfcBuildingElement"),  # IFC4 and later
    ("IfcFlowMeterType", "IfcElementType"),
    ("IfcFlowMovingDevice", "IfcElement"),
    ("IfcFlowSegment", "IfcElement"),
    ("IfcFlowStorageDevice", "IfcElement"),
    ("IfcFlowTreatmentDevice", "IfcElement"),
    ("IfcGeomodel", "IfcElement"),  # IFC4X3 only
    ("IfcGeoslice", "IfcElement"),  # IFC4X3 only
    ("IfcGeotechnicalStratum", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcHeatExchanger", "IfcBuildingElement"),  # IFC4 and later
    ("IfcHeatExchangerType", "IfcElementType"),
    ("IfcHumidifier", "IfcBuildingElement"),  # IFC4 and later
    ("IfcHumidifierType", "IfcElementType"),
    ("IfcImpactProtectionDevice", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcImpactProtectionDeviceType", "IfcElementType"),  # IFC4X3 only
    ("IfcInterceptor", "IfcBuildingElement"),  # IFC4 and later
    ("IfcInterceptorType", "IfcElementType"),  # IFC4 and later
    ("IfcJunctionBox", "IfcBuildingElement"),  # IFC4 and later
    ("IfcJunctionBoxType", "IfcElementType"),
    ("IfcLamp", "IfcBuildingElement"),  # IFC4 and later
    ("IfcLightFixture", "IfcBuildingElement"),  # IFC4 and later
    ("IfcLiquidTerminal", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcLiquidTerminalType", "IfcElementType"),  # IFC4X3 only
    ("IfcMedicalDevice", "IfcBuildingElement"),  # IFC4 and later
    ("IfcMedicalDeviceType", "IfcElementType"),  # IFC4 and later
    ("IfcMobileTelecommunicationsAppliance", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcMobileTelecommunicationsApplianceType", "IfcElementType"),  # IFC4X3 only
    ("IfcMotorConnection", "IfcBuildingElement"),  # IFC4 and later
    ("IfcMotorConnectionType", "IfcElementType"),
    ("IfcOutlet", "IfcBuildingElement"),  # IFC4 and later
    ("IfcPipeFitting", "IfcBuildingElement"),  # IFC4 and later
    ("IfcPipeFittingType", "IfcElementType"),
    ("IfcPipeSegment", "IfcBuildingElement"),  # IFC4 and later
    ("IfcPipeSegmentType", "IfcElementType"),
    ("IfcProtectiveDevice", "IfcBuildingElement"),  # IFC4 and later
    ("IfcProtectiveDeviceType", "IfcElementType"),
    ("IfcProtectiveDeviceTrippingUnit", "IfcBuildingElement"),  # IFC4 and later
    ("IfcProtectiveDeviceTrippingUnitType", "IfcElementType"),  # IFC4 and later
    ("IfcProxy", None),  # IFC2X3 and IFC4
    ("IfcPump", "IfcBuildingElement"),  # IFC4 and later
    ("IfcPumpType", "IfcElementType"),
    ("IfcSanitaryTerminal", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSensor", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSensorType", "IfcElementType"),
    ("IfcSign", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcSignType", "IfcElementType"),  # IFC4X3 only
    ("IfcSignal", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcSignalType", "IfcElementType"),  # IFC4X3 only
    ("IfcSolarDevice", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSolarDeviceType", "IfcElementType"),  # IFC4 and later
    ("IfcSpaceHeater", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSpaceHeaterType", "IfcElementType"),
    ("IfcStackTerminal", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSwitchingDevice", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSwitchingDeviceType", "IfcElementType"),
    ("IfcSystemFurnitureElement", "IfcBuildingElement"),  # IFC4 and later
    ("IfcSystemFurnitureElementType", "IfcElementType"),
    ("IfcTank", "IfcBuildingElement"),  # IFC4 and later
    ("IfcTankType", "IfcElementType"),
    ("IfcTendonConduit", None),  # IFC4X3 only
    ("IfcTendonConduitType", "IfcElementType"),  # IFC4X3 only
    ("IfcTransformer", "IfcBuildingElement"),  # IFC4 and later
    ("IfcTransformerType", "IfcElementType"),
    ("IfcTransportElement", None),
    ("IfcTransportElementType", "IfcElementType"),
    ("IfcTubeBundle", "IfcBuildingElement"),  # IFC4 and later
    ("IfcTubeBundleType", "IfcElementType"),
    ("IfcUnitaryControlElement", "IfcBuildingElement"),  # IFC4 and later
    ("IfcUnitaryControlElementType", "IfcElementType"),  # IFC4 and later
    ("IfcUnitaryEquipment", "IfcBuildingElement"),  # IFC4 and later
    ("IfcUnitaryEquipmentType", "IfcElementType"),
    ("IfcValve", "IfcBuildingElement"),  # IFC4 and later
    ("IfcValveType", "IfcElementType"),
    ("IfcVehicle", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcVehicleType", "IfcElementType"),  # IFC4X3 only
    ("IfcVibrationDamper", "IfcBuildingElement"),  # IFC4X3 only
    ("IfcVibrationDamperType", "IfcElementType"),  # IFC4X3 only
    ("IfcVibrationIsolator", "IfcBuildingElement"),  # IFC4 and later
    ("IfcVibrationIsolatorType", "IfcElementType"),
    ("IfcWasteTerminal", "IfcBuildingElement"),  # IFC4 and later
]

TYPES = {"text", "enumeration", "numeric", "boolean", "cvalue", "id", "idlist", "cidlist", "latlon"}


def write_lines(path, lines):
    with open(path, "w", encoding="utf-8", newline="") as out:
        for line in lines:
            out.write(line + "\r\n")


def main():
    target = Path(__file__).resolve().parent.parent / "data" / "ifc2csv"
    target.mkdir(parents=True, exist_ok=True)
    used = set()
    class_lines = []
    for ifc_class, general in CLASSES:
        general = general or ifc_class
        assert general in GENERAL_CLASSES, general
        used.add(general)
        class_lines.append(ifc_class if general == ifc_class else f"{ifc_class} {general}")
    assert used == set(GENERAL_CLASSES), set(GENERAL_CLASSES) - used
    for general, fields in GENERAL_CLASSES.items():
        for field in fields:
            name, kind = field.split(" ")
            assert kind in TYPES, field
        write_lines(target / f"C2V-{general}.txt", fields)
    write_lines(target / "C2V-IfcClassList.txt", class_lines)


if __name__ == "__main__":
    main()
