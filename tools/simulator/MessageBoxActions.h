#pragma once

class SimulatorRouter;

// The unsigned /messagebox.php page: the account's demo messages (a still
// notice with an http link, one that leads to a console page, a long
// scrolling one and one whose title carries markup), dated around the
// current day, for the account and its child accounts alike; a wrong user or
// token gets the expired-token code.
void registerMessageBoxActions(SimulatorRouter *router);
