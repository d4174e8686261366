#!/usr/bin/env python3
"""Writes the building-element part of the take-off configuration in data/ from the conversion
schema's tables (gen_ifc2csv.py), so that what the load reads never drifts from what the
conversion writes:

- QTO-BldgElementClasses.txt: one line "<element class> <type or style class> T" per pair, in the
  order the reports list elements class by class; an element class that IFC gives no type class
  stands alone on its line.
- QTO-<class>.txt for each of those classes: the column definitions of its class file, "T ID ID"
  and then one line "<read> <code> <field>" per field of its general class, in the same order.

Codes: "1L" one reference, "mL" a list of references, "sL" the property sets a type holds, "VC"
every value. Read "F" leaves a column out of the take-off: references and geometry, flags and free
text that only refine an enumeration already read, prestressing design values (no quantities of
what is bought), and an element's attribute named like a quantity or common column, which would
head two columns of the report.

Run from the repository's top folder after gen_ifc2csv.py: python3 scripts/gen_qto_columns.py
"""
from pathlib import Path

from gen_ifc2csv import CLASSES, GENERAL_CLASSES, MATERIAL_CLASSES, write_lines
from quantity_kinds import quantity_kinds

# The kinds of distribution element IFC2X3 files write occurrences of, each with the type classes
# under its type: an IfcFlowSegment typed by an IfcPipeSegmentType is a pipe. IFC4 keeps the kinds,
# and the subtypes of IfcFlowTerminalType already paired are not repeated.
DISTRIBUTION_KINDS = {
    "IfcFlowSegment": [
        "IfcCableCarrierSegmentType", "IfcCableSegmentType", "IfcDuctSegmentType", "IfcPipeSegmentType",
        "IfcConveyorSegmentType",
    ],
    "IfcFlowFitting": [
        "IfcCableCarrierFittingType", "IfcCableFittingType", "IfcDuctFittingType", "IfcJunctionBoxType",
        "IfcPipeFittingType",
    ],
    "IfcFlowController": [
        "IfcAirTerminalBoxType", "IfcDamperType", "IfcDistributionBoardType", "IfcElectricDistributionBoardType",
        "IfcElectricTimeControlType", "IfcFlowMeterType", "IfcProtectiveDeviceType", "IfcSwitchingDeviceType",
        "IfcValveType",
    ],
    "IfcFlowTerminal": [
        "IfcAudioVisualApplianceType", "IfcCommunicationsApplianceType", "IfcLiquidTerminalType",
        "IfcMedicalDeviceType", "IfcMobileTelecommunicationsApplianceType", "IfcSignalType", "IfcSpaceHeaterType",
    ],
    "IfcFlowMovingDevice": ["IfcCompressorType", "IfcFanType", "IfcPumpType"],
    "IfcFlowStorageDevice": ["IfcElectricFlowStorageDeviceType", "IfcTankType"],
    "IfcFlowTreatmentDevice": [
        "IfcDuctSilencerType", "IfcFilterType", "IfcInterceptorType", "IfcElectricFlowTreatmentDeviceType",
    ],
    # IFC2X3 puts the space heater here.
    "IfcEnergyConversionDevice": [
        "IfcAirToAirHeatRecoveryType", "IfcBoilerType", "IfcBurnerType", "IfcChillerType", "IfcCoilType",
        "IfcCondenserType", "IfcCooledBeamType", "IfcCoolingTowerType", "IfcElectricGeneratorType",
        "IfcElectricMotorType", "IfcEngineType", "IfcEvaporativeCoolerType", "IfcEvaporatorType",
        "IfcHeatExchangerType", "IfcHumidifierType", "IfcMotorConnectionType", "IfcSolarDeviceType",
        "IfcSpaceHeaterType", "IfcTransformerType", "IfcTubeBundleType", "IfcUnitaryEquipmentType",
    ],
    "IfcDistributionControlElement": [
        "IfcActuatorType", "IfcAlarmType", "IfcControllerType", "IfcFlowInstrumentType",
        "IfcProtectiveDeviceTrippingUnitType", "IfcSensorType", "IfcUnitaryControlElementType",
    ],
    # Its type class is abstract: its occurrences stand alone.
    "IfcDistributionFlowElement": [],
}

# Element class -> type or style class (None: IFC has none), in report order. New pairs go last:
# the reports of earlier models keep their order.
ELEMENT_CLASSES = [
    ("IfcWall", "IfcWallType"),
    ("IfcWallStandardCase", "IfcWallType"),
    ("IfcWallElementedCase", "IfcWallType"),
    ("IfcCurtainWall", "IfcCurtainWallType"),
    ("IfcSlab", "IfcSlabType"),
    ("IfcSlabStandardCase", "IfcSlabType"),
    ("IfcSlabElementedCase", "IfcSlabType"),
    ("IfcRoof", "IfcRoofType"),
    ("IfcBeam", "IfcBeamType"),
    ("IfcBeamStandardCase", "IfcBeamType"),
    ("IfcColumn", "IfcColumnType"),
    ("IfcColumnStandardCase", "IfcColumnType"),
    ("IfcMember", "IfcMemberType"),
    ("IfcMemberStandardCase", "IfcMemberType"),
    ("IfcPlate", "IfcPlateType"),
    ("IfcPlateStandardCase", "IfcPlateType"),
    ("IfcDoor", "IfcDoorStyle"),
    ("IfcDoor", "IfcDoorType"),
    ("IfcDoorStandardCase", "IfcDoorType"),
    ("IfcWindow", "IfcWindowStyle"),
    ("IfcWindow", "IfcWindowType"),
    ("IfcWindowStandardCase", "IfcWindowType"),
    ("IfcStair", "IfcStairType"),
    ("IfcStairFlight", "IfcStairFlightType"),
    ("IfcRamp", "IfcRampType"),
    ("IfcRampFlight", "IfcRampFlightType"),
    ("IfcRailing", "IfcRailingType"),
    ("IfcCovering", "IfcCoveringType"),
    ("IfcFooting", "IfcFootingType"),
    ("IfcPile", "IfcPileType"),
    ("IfcBuildingElementProxy", "IfcBuildingElementProxyType"),
    ("IfcFurnishingElement", "IfcFurnishingElementType"),
    ("IfcFurnishingElement", "IfcFurnitureType"),
    ("IfcFurniture", "IfcFurnitureType"),
    # Building elements IFC4 added.
    ("IfcBuildingElementPart", "IfcBuildingElementPartType"),
    ("IfcChimney", "IfcChimneyType"),
    ("IfcShadingDevice", "IfcShadingDeviceType"),
    # Infrastructure.
    ("IfcCourse", "IfcCourseType"),
    ("IfcPavement", "IfcPavementType"),
    ("IfcKerb", "IfcKerbType"),
    ("IfcEarthworksElement", None),
    ("IfcEarthworksFill", None),
    ("IfcReinforcedSoil", None),
    ("IfcRail", "IfcRailType"),
    ("IfcTrackElement", "IfcTrackElementType"),
    ("IfcBearing", "IfcBearingType"),
    ("IfcDeepFoundation", "IfcDeepFoundationType"),
    ("IfcCaissonFoundation", "IfcCaissonFoundationType"),
    ("IfcMooringDevice", "IfcMooringDeviceType"),
    ("IfcNavigationElement", "IfcNavigationElementType"),
    # Assemblies, accessories and fasteners.
    ("IfcElementAssembly", "IfcElementAssemblyType"),
    ("IfcDiscreteAccessory", "IfcDiscreteAccessoryType"),
    ("IfcFastener", "IfcFastenerType"),
    ("IfcMechanicalFastener", "IfcMechanicalFastenerType"),
    # Reinforcement.
    ("IfcReinforcingBar", "IfcReinforcingBarType"),
    ("IfcReinforcingMesh", "IfcReinforcingMeshType"),
    ("IfcTendon", "IfcTendonType"),
    ("IfcTendonAnchor", "IfcTendonAnchorType"),
    # Civil and geographic elements, flow terminals.
    ("IfcCivilElement", "IfcCivilElementType"),
    ("IfcGeographicElement", "IfcGeographicElementType"),
    ("IfcFlowTerminal", "IfcAirTerminalType"),
    ("IfcFlowTerminal", "IfcElectricApplianceType"),
    ("IfcFlowTerminal", "IfcElectricHeaterType"),
    ("IfcFlowTerminal", "IfcFireSuppressionTerminalType"),
    ("IfcFlowTerminal", "IfcGasTerminalType"),
    ("IfcFlowTerminal", "IfcLampType"),
    ("IfcFlowTerminal", "IfcLightFixtureType"),
    ("IfcFlowTerminal", "IfcOutletType"),
    ("IfcFlowTerminal", "IfcSanitaryTerminalType"),
    ("IfcFlowTerminal", "IfcStackTerminalType"),
    ("IfcFlowTerminal", "IfcWasteTerminalType"),
    # Every other concrete physical element with its type: the classes IFC4 gives each kind of
    # distribution element, the built element of IFC4X3, proxies, transport, geotechnical and rail
    # elements.
    ("IfcActuator", "IfcActuatorType"),
    ("IfcAirTerminal", "IfcAirTerminalType"),
    ("IfcAirTerminalBox", "IfcAirTerminalBoxType"),
    ("IfcAirToAirHeatRecovery", "IfcAirToAirHeatRecoveryType"),
    ("IfcAlarm", "IfcAlarmType"),
    ("IfcAudioVisualAppliance", "IfcAudioVisualApplianceType"),
    ("IfcBoiler", "IfcBoilerType"),
    ("IfcBorehole", None),
    ("IfcBuiltElement", "IfcBuiltElementType"),
    ("IfcBurner", "IfcBurnerType"),
    ("IfcCableCarrierFitting", "IfcCableCarrierFittingType"),
    ("IfcCableCarrierSegment", "IfcCableCarrierSegmentType"),
    ("IfcCableFitting", "IfcCableFittingType"),
    ("IfcCableSegment", "IfcCableSegmentType"),
    ("IfcChiller", "IfcChillerType"),
    ("IfcCoil", "IfcCoilType"),
    ("IfcCommunicationsAppliance", "IfcCommunicationsApplianceType"),
    ("IfcCompressor", "IfcCompressorType"),
    ("IfcCondenser", "IfcCondenserType"),
    ("IfcController", "IfcControllerType"),
    ("IfcConveyorSegment", "IfcConveyorSegmentType"),
    ("IfcCooledBeam", "IfcCooledBeamType"),
    ("IfcCoolingTower", "IfcCoolingTowerType"),
    ("IfcDamper", "IfcDamperType"),
    ("IfcDistributionBoard", "IfcDistributionBoardType"),
    ("IfcDistributionChamberElement", "IfcDistributionChamberElementType"),
    ("IfcDistributionElement", "IfcDistributionElementType"),
    ("IfcDuctFitting", "IfcDuctFittingType"),
    ("IfcDuctSegment", "IfcDuctSegmentType"),
    ("IfcDuctSilencer", "IfcDuctSilencerType"),
    ("IfcElectricAppliance", "IfcElectricApplianceType"),
    ("IfcElectricDistributionBoard", "IfcElectricDistributionBoardType"),
    ("IfcElectricDistributionPoint", None),
    ("IfcElectricFlowStorageDevice", "IfcElectricFlowStorageDeviceType"),
    ("IfcElectricFlowTreatmentDevice", "IfcElectricFlowTreatmentDeviceType"),
    ("IfcElectricGenerator", "IfcElectricGeneratorType"),
    ("IfcElectricMotor", "IfcElectricMotorType"),
    ("IfcElectricTimeControl", "IfcElectricTimeControlType"),
    ("IfcElectricalElement", None),
    ("IfcEngine", "IfcEngineType"),
    ("IfcEquipmentElement", None),
    ("IfcEvaporativeCooler", "IfcEvaporativeCoolerType"),
    ("IfcEvaporator", "IfcEvaporatorType"),
    ("IfcFan", "IfcFanType"),
    ("IfcFilter", "IfcFilterType"),
    ("IfcFireSuppressionTerminal", "IfcFireSuppressionTerminalType"),
    ("IfcFlowInstrument", "IfcFlowInstrumentType"),
    ("IfcFlowMeter", "IfcFlowMeterType"),
    ("IfcGeomodel", None),
    ("IfcGeoslice", None),
    ("IfcGeotechnicalStratum", None),
    ("IfcHeatExchanger", "IfcHeatExchangerType"),
    ("IfcHumidifier", "IfcHumidifierType"),
    ("IfcImpactProtectionDevice", "IfcImpactProtectionDeviceType"),
    ("IfcInterceptor", "IfcInterceptorType"),
    ("IfcJunctionBox", "IfcJunctionBoxType"),
    ("IfcLamp", "IfcLampType"),
    ("IfcLightFixture", "IfcLightFixtureType"),
    ("IfcLiquidTerminal", "IfcLiquidTerminalType"),
    ("IfcMedicalDevice", "IfcMedicalDeviceType"),
    ("IfcMobileTelecommunicationsAppliance", "IfcMobileTelecommunicationsApplianceType"),
    ("IfcMotorConnection", "IfcMotorConnectionType"),
    ("IfcOutlet", "IfcOutletType"),
    ("IfcPipeFitting", "IfcPipeFittingType"),
    ("IfcPipeSegment", "IfcPipeSegmentType"),
    ("IfcProtectiveDevice", "IfcProtectiveDeviceType"),
    ("IfcProtectiveDeviceTrippingUnit", "IfcProtectiveDeviceTrippingUnitType"),
    ("IfcProxy", None),
    ("IfcPump", "IfcPumpType"),
    ("IfcSanitaryTerminal", "IfcSanitaryTerminalType"),
    ("IfcSensor", "IfcSensorType"),
    ("IfcSign", "IfcSignType"),
    ("IfcSignal", "IfcSignalType"),
    ("IfcSolarDevice", "IfcSolarDeviceType"),
    ("IfcSpaceHeater", "IfcSpaceHeaterType"),
    ("IfcStackTerminal", "IfcStackTerminalType"),
    ("IfcSwitchingDevice", "IfcSwitchingDeviceType"),
    ("IfcSystemFurnitureElement", "IfcSystemFurnitureElementType"),
    ("IfcTank", "IfcTankType"),
    ("IfcTendonConduit", "IfcTendonConduitType"),
    ("IfcTransformer", "IfcTransformerType"),
    ("IfcTransportElement", "IfcTransportElementType"),
    ("IfcTubeBundle", "IfcTubeBundleType"),
    ("IfcUnitaryControlElement", "IfcUnitaryControlElementType"),
    ("IfcUnitaryEquipment", "IfcUnitaryEquipmentType"),
    ("IfcValve", "IfcValveType"),
    ("IfcVehicle", "IfcVehicleType"),
    ("IfcVibrationDamper", "IfcVibrationDamperType"),
    ("IfcVibrationIsolator", "IfcVibrationIsolatorType"),
    ("IfcWasteTerminal", "IfcWasteTerminalType"),
    ("IfcFurnishingElement", "IfcSystemFurnitureElementType"),
    # IFC2X3's kinds of distribution element, typed by the types of the kind (DISTRIBUTION_KINDS).
    *[(kind, type_class) for kind, type_classes in DISTRIBUTION_KINDS.items() for type_class in type_classes or [None]],
]


CODES = {
    "text": "VC",
    "enumeration": "VC",
    "numeric": "VC",
    "boolean": "VC",
    "cvalue": "VC",
    "latlon": "VC",
    "id": "1L",
    "idlist": "mL",
    "cidlist": "sL",
}

# References and geometry; flags and free text that refine an enumeration read anyway; the design
# values of prestressing.
NOT_READ = {
    "OwnerHistory",
    "ObjectPlacement",
    "Representation",
    "RepresentationMaps",
    "ParameterTakesPrecedence",
    "Sizeable",
    "UserDefinedOperationType",
    "UserDefinedPartitioningType",
    "BendingParameters",
    "TensionForce",
    "PreStress",
    "FrictionCoefficient",
    "AnchorageSlip",
    "MinCurvatureRadius",
    # Attributes of rare classes (IFC2X3's distribution point, control element and transport
    # element, the proxy), each of which would add a column to every element report.
    "DistributionPointFunction",
    "UserDefinedFunction",
    "ControlElementId",
    "ProxyType",
    "CapacityByWeight",
    "CapacityByNumber",
}
# A type's own id: its rows reach the elements through the type relation.
NOT_READ_BY_TYPES = {"GlobalId"}
# The files of the element report's own columns; an element attribute of one of these names is
# not read (a type's is: its value goes to that very column).
REPORT_COLUMN_FILES = [f"QTO-col-IfcBldgElement{suffix}" for _, _, _, suffix in quantity_kinds()] + [
    "QTO-col-BuildingElementCommon.txt",
]


def column_lines(fields, not_read):
    lines = ["T ID ID"]
    for field in fields:
        name, kind = field.split(" ")
        # Only a type's property sets are a list that mixes classes.
        # Only a type's property sets, and the lists the material classes read whole, mix classes.
        assert kind != "cidlist" or name == "HasPropertySets" or not not_read, field
        lines.append(f"{'F' if name in not_read else 'T'} {CODES[kind]} {name}")
    return lines


def main():
    data = Path(__file__).resolve().parent.parent / "data"
    general_of = {ifc_class: general or ifc_class for ifc_class, general in CLASSES}
    report_columns = set()
    for name in REPORT_COLUMN_FILES:
        lines = (data / name).read_text(encoding="utf-8").splitlines()
        report_columns |= {line.strip() for line in lines if line.strip()}

    elements = {element for element, _ in ELEMENT_CLASSES}
    types = {type_class for _, type_class in ELEMENT_CLASSES if type_class}
    assert not elements & types, elements & types
    class_lines = []
    for element, type_class in ELEMENT_CLASSES:
        # Every class the load reads must be converted.
        assert element in general_of, element
        assert type_class is None or type_class in general_of, type_class
        class_lines.append(f"{element} {type_class} T" if type_class else element)
    assert len(set(class_lines)) == len(class_lines), "a pair listed twice"
    write_lines(data / "QTO-BldgElementClasses.txt", class_lines)

    for ifc_class in sorted(elements | types):
        fields = GENERAL_CLASSES[general_of[ifc_class]]
        not_read = NOT_READ | (NOT_READ_BY_TYPES if ifc_class in types else report_columns)
        write_lines(data / f"QTO-{ifc_class}.txt", column_lines(fields, not_read))

    # The material classes are read whole by the load's material handlers: every field "T".
    for ifc_class in MATERIAL_CLASSES:
        assert ifc_class in general_of, ifc_class
        write_lines(data / f"QTO-{ifc_class}.txt", column_lines(GENERAL_CLASSES[general_of[ifc_class]], set()))


if __name__ == "__main__":
    main()
