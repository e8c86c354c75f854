#pragma once

class SimulatorRouter;

// The phone operations of /userguest.php: the device list and the changes to
// phones and groups. Every action needs the account's session.
void registerGuestActions(SimulatorRouter *router);
