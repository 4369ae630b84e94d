import Kestil.Devices

// The administrator's list of all points: its contents come later.
DeviceSettingPageModel {}
