import Kestil.Home

// The administrator's list of air-quality rooms: its contents come later.
IaqSettingsPageModel {}
